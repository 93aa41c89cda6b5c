/*
 * The harness behind the window tests: TTestMain records every request, save and opened address,
 * then hands each on to TMain, with the port looked up in PortMap first. MakeWindow, ShowAndStart
 * and OpenWindow build a window whose port 70 leads to a loopback site, put it on screen and wait
 * for its first request. TDialogCloser polls every 5 ms for a modal file dialog or message box and
 * answers it. TUrlRecorder takes http and https links while it lives, TTestHome points HOME and
 * XDG_CONFIG_HOME at a temporary folder until it dies, and TWindowTest gives each test function a
 * fresh site and closer.
 */
#include "tests/ui/ui_harness.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QWindow>
#include <chrono>
#include <thread>

#include "ui/accessibility.h"
#include "ui/content_view.h"
#include "ui/main_panel.h"
#include "ui/request_runner.h"
#include "ui/row_scroll_bar.h"

using namespace tolvane::net;
using namespace tolvane::nav;

// TFacesInstalled is TTestMain's first base, so this runs before TMain's constructor builds any
// widget.
TFacesInstalled::TFacesInstalled() {
  InstallAccessibleFactories();
}

void TTestMain::RunSave(const std::string& fileName,
                        const std::function<void(const tolvane::model::TWriteControl&)>& write) {
  ++Saves;
  const std::thread::id windowThread = std::this_thread::get_id();
  // The wrapper notes whether the write runs on a thread other than the one that called RunSave,
  // and calls BeforeSave there just before the real write.
  TMain::RunSave(fileName, [&](const tolvane::model::TWriteControl& control) {
    SavedOffWindowThread = std::this_thread::get_id() != windowThread;
    if (BeforeSave) BeforeSave(control);
    write(control);
  });
}

TFetchResult TTestMain::RunRequest(const std::string& host, int32_t port, std::string_view request,
                                   std::string& answer, const TAnswerUse& use) {
  // Exposed is read before the request goes out; windowHandle() is null until the window has a
  // native window, which counts as not exposed.
  Requests.push_back(
      {host, port, std::string(request), windowHandle() && windowHandle()->isExposed()});
  // The record keeps the port that was asked for. With PortMap[70] = 5000, a request for port 70
  // is recorded as 70 but sent to 5000.
  auto mapped = PortMap.find(port);
  const auto start = std::chrono::steady_clock::now();
  const std::thread::id windowThread = std::this_thread::get_id();
  // Written by the worker before the request ends; read here only after.
  bool built = false, offThread = false;
  int64_t buildNanoseconds = 0;
  TAnswerUse recorded = use;
  // Only a request that builds a page is wrapped; otherwise recorded.Then stays empty and Built
  // stays false.
  if (use.Then) {
    recorded.Then = [&](std::string& bytes) {
      built = true;
      offThread = std::this_thread::get_id() != windowThread;
      if (BeforeBuild) BeforeBuild();
      const auto buildStart = std::chrono::steady_clock::now();
      use.Then(bytes);
      buildNanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now() - buildStart)
                             .count();
    };
  }
  TFetchResult result = TMain::RunRequest(host, mapped == PortMap.end() ? port : mapped->second,
                                          request, answer, recorded);
  Requests.back().Built = built;
  Requests.back().BuiltOffWindowThread = offThread;
  Requests.back().BuildNanoseconds = buildNanoseconds;
  // Taken after TMain::RunRequest returns, so it covers the build measured in BuildNanoseconds.
  Requests.back().Nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
  return result;
}

void TTestMain::OpenURL(const std::string& address) {
  OpenedUrls.push_back(address);
  TMain::OpenURL(address);
}

void TTestMain::HandToBrowser(const QUrl& url) {
  // While a recorder lives, QDesktopServices sends http and https addresses to the handler it
  // registered, instead of TMain's hand-off to the desktop.
  if (TUrlRecorder::Active())
    QDesktopServices::openUrl(url);
  else
    TMain::HandToBrowser(url);
}

// Each accessor finds its widget by object name and dereferences it unchecked, so the window must
// contain that child.
TContentView& TTestMain::View() {
  return *findChild<TContentView*>("pbContents");
}
TRowScrollBar& TTestMain::Bar() {
  return *findChild<TRowScrollBar*>("sbScroll");
}
TMainPanel& TTestMain::Panel() {
  return *findChild<TMainPanel*>("plMain");
}
QStatusBar& TTestMain::Status() {
  return *findChild<QStatusBar*>("sbMain");
}
TAddressEdit& TTestMain::Address() {
  return *findChild<TAddressEdit*>("edAddress");
}
QString TTestMain::StatusText() {
  return Status().currentMessage();
}

// NumberedMenu(2, '1') gives the lines "Row 0" to "/row/0" and "Row 1" to "/row/1", then the
// closing ".\r\n".
std::string NumberedMenu(int count, char type) {
  std::string menu;
  for (int i = 0; i < count; ++i)
    menu += MenuLine(type, {"Row " + std::to_string(i), "/row/" + std::to_string(i)});
  return menu + ".\r\n";
}

std::unique_ptr<TTestMain> MakeWindow(uint16_t homePort) {
  auto window = std::make_unique<TTestMain>(TBrowserSettings{TSite::Host(), TSite::Host()});
  // Port 70 is the home server's port; the request reaches the site's loopback port instead.
  window->PortMap[70] = homePort;
  return window;
}

bool ShowAndStart(TTestMain& window) {
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    QTest::qFail("the window never came on the screen", __FILE__, __LINE__);
    return false;
  }
  // A request counts once RunRequest has recorded it. On failure, qFail records this file and
  // line, so the caller only returns.
  if (!QTest::qWaitFor([&] { return !window.Requests.empty(); })) {
    QTest::qFail("no start-up request", __FILE__, __LINE__);
    return false;
  }
  return true;
}

std::unique_ptr<TTestMain> OpenWindow(TSite& site) {
  auto window = MakeWindow(site.Port());
  if (!ShowAndStart(*window)) return nullptr;
  return window;
}

void Visit(TTestMain& window, TSite& site, const std::string& selector) {
  // The address is typed as the user would and sent with Return, so the page loads through the
  // address field's own path.
  window.Address().setText(QString::fromStdString(site.Address(selector)));
  QTest::keyClick(&window.Address(), Qt::Key_Return);
}

TPageSnapshot Snapshot(TTestMain& window) {
  return SnapshotOf(window.Browser(), window.Address().text().toStdString(),
                    window.ScrollPosition());
}

bool RunWhileRequesting(TTestMain& window, const std::function<void()>& command,
                        const std::function<void()>& during) {
  bool waited = false;
  bool finished = false;
  QTimer watch;
  watch.setInterval(5);
  // Polls every 5 ms from the event loop and stops itself on the first tick that finds the runner
  // busy, so `during` runs at most once.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!window.RequestRunner().Busy()) return;
    watch.stop();
    waited = true;
    during();
  });
  watch.start();
  // Posted, not called, so the command starts inside qWaitFor's event loop, where the watch timer
  // can still fire.
  QTimer::singleShot(0, &window, [&] {
    command();
    finished = true;
  });
  // The command runs inside this wait, and so does `during`.
  const bool ended = QTest::qWaitFor([&] { return finished; }, 60000);
  return ended && waited;
}

TDialogCloser::TDialogCloser() {
  // Polling is used because a modal dialog runs its own event loop, where this timer keeps firing.
  connect(&timer_, &QTimer::timeout, this, &TDialogCloser::Check);
  timer_.start(5);
}

void TDialogCloser::Check() {
  if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
    // accepting_ becomes null when the dialog is destroyed, so a later dialog at the same address
    // is not taken for it.
    if (files == accepting_) {
      // Still open after its question was answered No: give up.
      if (refused_) files->reject();
      return;
    }
    // Counted once: the dialog is then closed, or marked as accepting_ and skipped on later ticks.
    ++FileDialogs;
    // The name field as the user sees it; without one, the name of what the dialog selects.
    auto* nameField = files->findChild<QLineEdit*>("fileNameEdit");
    Suggested << (nameField ? nameField->text()
                            : QFileInfo(files->selectedFiles().value(0)).fileName());
    Folders << files->directory().absolutePath();
    if (AcceptSuggested) {
      Accept(files);
      return;
    }
    if (SaveAs.isEmpty()) {
      files->reject();
      return;
    }
    // Whether to replace a file is the dialog's own question; the tests always mean to.
    files->setOption(QFileDialog::DontConfirmOverwrite);
    // Typed into the name field, as a user reaches a folder that the dialog cannot show.
    if (nameField)
      nameField->setText(SaveAs);
    else
      files->selectFile(SaveAs);
    Accept(files);
    return;
  }
  // This can be the replace question that the file dialog's accept opens; each tick that finds a
  // box visible adds one entry to Seen.
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  TSeen seen;
  seen.Title = box->windowTitle();
  seen.Text = box->text();
  seen.Icon = box->icon();
  seen.Buttons = static_cast<int>(box->buttons().size());
  QAbstractButton* ok = box->button(QMessageBox::Ok);
  seen.HasOk = ok != nullptr;
  Seen.push_back(seen);
  if (QAbstractButton* answer = box->button(Overwrite);
      answer && box->button(QMessageBox::Yes) && box->button(QMessageBox::No)) {
    // After a No, the file dialog stays open, and the next tick rejects it.
    refused_ = Overwrite == QMessageBox::No;
    answer->click();
  } else if (ok) {
    ok->click();
  } else {
    box->reject();
  }
}

void TDialogCloser::Accept(QFileDialog* files) {
  accepting_ = files;
  // Cleared so that a No given to an earlier dialog does not cancel this one.
  refused_ = false;
  // From the event loop, not from this timer: the dialog's own question runs a loop of its own,
  // in which this timer must fire again to answer it. Through QDialog, where accept() is public;
  // the file dialog's own checks still run.
  QTimer::singleShot(0, files, [files] { static_cast<QDialog*>(files)->accept(); });
}

TUrlRecorder::TUrlRecorder() {
  // alive_ counts living recorders, which is all that Active reports.
  ++alive_;
  QDesktopServices::setUrlHandler("http", this, "Open");
  QDesktopServices::setUrlHandler("https", this, "Open");
}

TUrlRecorder::~TUrlRecorder() {
  QDesktopServices::unsetUrlHandler("http");
  QDesktopServices::unsetUrlHandler("https");
  --alive_;
}

void TUrlRecorder::Open(const QUrl& url) {
  Urls << url;
}

// The old values are kept; qgetenv returns a null array for an unset variable.
TTestHome::TTestHome() : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME")) {
  qputenv("HOME", dir_.path().toUtf8());
  // Where a user's own list of folders would name another download folder.
  qputenv("XDG_CONFIG_HOME", dir_.filePath(".config").toUtf8());
}

TTestHome::~TTestHome() {
  qputenv("HOME", home_);
  // A variable that was unset before is unset again, not set to an empty value.
  if (config_.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", config_);
}

QString TTestHome::Downloads() const {
  // mkpath succeeds when the folder already exists, so this can be called any number of times.
  QDir(dir_.path()).mkpath("Downloads");
  return dir_.filePath("Downloads");
}

QImage Grab(TContentView& view) {
  // RGB32 drops alpha, so compared images differ only in colour.
  return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void TWindowTest::init() {
  // Made new for each test function, so no served page or recorded dialog carries over.
  site_ = std::make_unique<TSite>();
  dialogs_ = std::make_unique<TDialogCloser>();
}

void TWindowTest::cleanup() {
  dialogs_.reset();
  site_.reset();
}

std::unique_ptr<TTestMain> TWindowTest::Show(const std::string& menu) {
  site_->Set("", menu);
  site_->Set("/menu", menu);
  auto window = OpenWindow(*site_);
  // Handles the events the window queued while it started, before the test acts on it.
  if (window) QCoreApplication::processEvents();
  return window;
}
