// The window's requests: each runs on a worker thread while the window waits for it in a local
// event loop. The window keeps painting and resizing but takes no command meanwhile, so one
// navigation still ends before the next begins. After half a second a progress indication comes
// up; its Stop button, Esc and closing the window stop the request.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "model/file_write.h"
#include "nav/request_seam.h"
#include "net/transport.h"

class QWidget;
class TRequestProgress;

struct TRequestLimits {
  std::chrono::milliseconds ConnectTimeout = tolvane::net::TRequestOptions().ConnectTimeout;
  std::chrono::milliseconds ReadTimeout = tolvane::net::TRequestOptions().ReadTimeout;
  int64_t MaxBytes = tolvane::net::TRequestOptions().MaxBytes;
  int64_t LowSpeedBytes = tolvane::net::TRequestOptions().LowSpeedBytes;
  std::chrono::milliseconds LowSpeedTime = tolvane::net::TRequestOptions().LowSpeedTime;
};

class TRequestRunner : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kProgressDelay{500};

  // `window` is guarded while a request runs, except `scrollBar`; the indication lies over `view`.
  TRequestRunner(QWidget& window, QWidget& view, QWidget& scrollBar);
  ~TRequestRunner() override;

  void SetLimits(const TRequestLimits& limits) { limits_ = limits; }
  const TRequestLimits& Limits() const { return limits_; }

  // Runs one request to its end on the worker, with what `use` asks done there too (a download
  // spooled, a page built); Cancelled when it was stopped.
  tolvane::net::TFetchResult Run(const std::string& host, int32_t port, std::string_view request,
                                 std::string& answer, const tolvane::nav::TAnswerUse& use = {});

  // Runs a save on the worker as Run runs a request: the window guarded, after half a second the
  // progress line naming `target` with the bytes written, and Stop, Esc or closing the window
  // asking `write` to stop. What `write` throws is thrown here once the worker is done.
  void RunSave(const QString& target,
               const std::function<void(const tolvane::model::TWriteControl&)>& write);

  bool Busy() const { return busy_; }
  // Ends the running request soon; nothing when none runs.
  void Stop();
  TRequestProgress& Progress() { return *progress_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The transport's options for a request with the current limits, stopped by Stop.
  tolvane::net::TRequestOptions OptionsFor(const tolvane::nav::TAnswerUse& use);
  // Runs `work` on a worker thread while the window waits in a local event loop; an early quit
  // of the application stops the run. Throws std::system_error when no thread can be started.
  void RunOnWorker(const std::function<void()>& work);
  bool InWindow(QObject* object) const;
  // What every run (request or save) does before its worker starts and after it ends: the
  // guard, the timers and the progress line.
  void BeginRun();
  void EndRun();
  void ShowProgress();
  void UpdateProgress();

  QWidget& window_;
  QWidget& scrollBar_;
  TRequestProgress* progress_;
  TRequestLimits limits_;

  bool busy_ = false;
  bool progressShown_ = false;
  std::atomic<bool> cancel_{false};
  // Written by the worker after each chunk, read by the window's timer.
  std::atomic<int64_t> received_{0};
  // Set by the worker once the whole answer is in and its page is being finished.
  std::atomic<bool> building_{false};
  // The running request's steps, for the rows they have built.
  const tolvane::nav::TAnswerUse* use_ = nullptr;
  QTimer showTimer_;
  QTimer updateTimer_;
  QElapsedTimer elapsed_;
  // Recent (milliseconds, bytes) readings, for the rate.
  std::deque<std::pair<int64_t, int64_t>> samples_;
};
