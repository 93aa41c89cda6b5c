#include "ui/request_runner.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QWidget>
#include <exception>
#include <thread>

#include "model/flag_scope.h"
#include "ui/request_progress.h"

using namespace tolvane::net;
using tolvane::model::TFlagScope;
using tolvane::nav::TAnswerUse;

namespace {

constexpr std::chrono::milliseconds kUpdateInterval{250};
// The rate is taken over about this span, so that it follows changes of speed.
constexpr int64_t kRateSpanMs = 2000;

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

TRequestRunner::TRequestRunner(QWidget& window, QWidget& view, QWidget& scrollBar)
    : QObject(&window),
      window_(window),
      scrollBar_(scrollBar),
      progress_(new TRequestProgress(view)) {
  showTimer_.setSingleShot(true);
  showTimer_.setInterval(kProgressDelay);
  connect(&showTimer_, &QTimer::timeout, this, &TRequestRunner::ShowProgress);
  updateTimer_.setInterval(kUpdateInterval);
  connect(&updateTimer_, &QTimer::timeout, this, &TRequestRunner::UpdateProgress);
  connect(progress_, &TRequestProgress::StopClicked, this, &TRequestRunner::Stop);
}

TRequestRunner::~TRequestRunner() = default;

TFetchResult TRequestRunner::Run(const std::string& host, int32_t port, std::string_view request,
                                 std::string& answer, const TAnswerUse& use) {
  TFlagScope busy(busy_);
  use_ = &use;
  progress_->Start(RequestTargetText(host, port, request));
  BeginRun();

  TFetchResult result;
  try {
    const TRequestOptions options = OptionsFor(use);
    // The worker's own copies: the caller's strings are not its to read.
    const std::string hostCopy = host;
    const std::string requestCopy(request);
    // Until the join the worker touches only its copies, `result`, `answer`, what `use`'s steps
    // write and the atomics, and the window reads none but the atomics.
    RunOnWorker([&] {
      result = Fetch(hostCopy, port, requestCopy, answer, options);
      if (result.Ok() && use.Then) {
        building_ = true;
        use.Then(answer);
      }
      if (use.Finally) use.Finally();
    });
  } catch (const std::exception& error) {
    // No thread to run it on: it fails like any request, with the reason as its message.
    result = {TFetchStatus::Failed, error.what()};
  }

  use_ = nullptr;
  EndRun();
  // Stopped, the request ends quietly, even if a time limit ran out at the same moment. A stop
  // while the page was being built comes too late for the transport but still counts: the page
  // is dropped as it was built, and the one on show stays.
  if (cancel_ && (!result.Ok() || use.Then)) result = {TFetchStatus::Cancelled, kRequestStopped};
  return result;
}

TRequestOptions TRequestRunner::OptionsFor(const TAnswerUse& use) {
  TRequestOptions options;
  options.Cancel = &cancel_;
  options.Progress = [this](int64_t total) { received_.store(total, std::memory_order_relaxed); };
  options.ConnectTimeout = limits_.ConnectTimeout;
  options.ReadTimeout = limits_.ReadTimeout;
  options.MaxBytes = limits_.MaxBytes;
  options.LowSpeedBytes = limits_.LowSpeedBytes;
  options.LowSpeedTime = limits_.LowSpeedTime;
  options.Spool = use.Spool;
  if (use.Received)
    options.Received = [this, &use](std::string_view soFar, bool settled) {
      use.Received(soFar, settled, &cancel_);
    };
  return options;
}

void TRequestRunner::RunOnWorker(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  QEventLoop loop;
  std::thread worker([&] {
    work();
    done = true;
    // A plain posted event: nothing shared with the window but Qt's own event queue.
    QCoreApplication::postEvent(&loop, new QEvent(QEvent::Quit));
  });
  // Returns when the worker is done, or early when the application quits.
  loop.exec();
  if (!done) cancel_ = true;
  worker.join();
}

void TRequestRunner::RunSave(
    const QString& target, const std::function<void(const tolvane::model::TWriteControl&)>& write) {
  TFlagScope busy(busy_);
  progress_->StartSave(target);
  BeginRun();

  std::exception_ptr failure;
  const tolvane::model::TWriteControl control{&cancel_, &received_};
  try {
    // Until the join the worker touches only the file, what `write` reads (the window changes
    // nothing while busy), `failure` and the atomics.
    RunOnWorker([&] {
      try {
        write(control);
      } catch (...) {
        failure = std::current_exception();
      }
    });
  } catch (...) {
    // No thread to run it on.
    failure = std::current_exception();
  }

  EndRun();
  if (failure) std::rethrow_exception(failure);
}

void TRequestRunner::Stop() {
  if (busy_) cancel_ = true;
}

bool TRequestRunner::InWindow(QObject* object) const {
  if (!object->isWidgetType()) return false;
  for (auto* widget = static_cast<QWidget*>(object); widget; widget = widget->parentWidget()) {
    if (widget == progress_ || widget == &scrollBar_) return false;
    if (widget == &window_) return true;
  }
  return false;
}

bool TRequestRunner::eventFilter(QObject* watched, QEvent* event) {
  if (!busy_) return false;
  const QEvent::Type type = event->type();
  if (type == QEvent::Close && watched == &window_) {
    cancel_ = true;
    return false;
  }
  // Shortcuts go to actions, not widgets: none may fire now. Esc may have been taken for a
  // shortcut (the find bar's), and still stops.
  if (type == QEvent::Shortcut) {
    if (static_cast<QShortcutEvent*>(event)->key() == QKeySequence(Qt::Key_Escape)) Stop();
    return true;
  }
  if (!IsInput(type) || !InWindow(watched)) return false;
  if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Stop();
  return true;
}

void TRequestRunner::BeginRun() {
  cancel_ = false;
  received_ = 0;
  // Only a request's page is built after its last byte; a save or a new request starts unbuilt.
  building_ = false;
  samples_.assign(1, {0, 0});
  elapsed_.start();
  showTimer_.start();
  qApp->installEventFilter(this);
}

void TRequestRunner::EndRun() {
  qApp->removeEventFilter(this);
  showTimer_.stop();
  updateTimer_.stop();
  progress_->hide();
  if (progressShown_) {
    progressShown_ = false;
    QApplication::restoreOverrideCursor();
  }
}

void TRequestRunner::ShowProgress() {
  progressShown_ = true;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  UpdateProgress();
  progress_->show();
  progress_->raise();
  updateTimer_.start();
}

void TRequestRunner::UpdateProgress() {
  const int64_t now = elapsed_.elapsed();
  const int64_t bytes = received_.load(std::memory_order_relaxed);
  samples_.emplace_back(now, bytes);
  while (samples_.size() > 2 && now - samples_.front().first > kRateSpanMs) samples_.pop_front();
  double rate = -1;
  if (bytes > 0 && samples_.size() >= 2) {
    const auto& [since, before] = samples_.front();
    if (now > since) rate = static_cast<double>(bytes - before) * 1000.0 / (now - since);
  }
  if (building_.load(std::memory_order_relaxed)) {
    // No byte comes any more: a rate would only fall to 0 while the page is finished.
    progress_->UpdateBuilding(bytes, use_ && use_->RowsBuilt ? use_->RowsBuilt() : -1, now / 1000);
    return;
  }
  progress_->Update(bytes, rate, now / 1000);
}
