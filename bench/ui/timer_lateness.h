// How late a timer on the window's thread came at worst while a load ran: how long the window was
// deaf to input and paint. One for the window and save benchmarks alike.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

class TTimerLateness {
 public:
  explicit TTimerLateness(int intervalMs) : intervalNs_(qint64{intervalMs} * 1'000'000) {
    timer_.setInterval(intervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }
  void Start() {
    worst_ = 0;
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  // Milliseconds; the time since the last tick counts too, as a tick that was due but never came.
  double Stop() {
    Tick();
    timer_.stop();
    return worst_ / 1e6;
  }
  // Milliseconds since Start.
  double Elapsed() const { return clock_.nsecsElapsed() / 1e6; }

 private:
  void Tick() {
    const qint64 now = clock_.nsecsElapsed();
    worst_ = std::max(worst_, now - last_ - intervalNs_);
    last_ = now;
  }
  const qint64 intervalNs_;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 worst_ = 0;
};
