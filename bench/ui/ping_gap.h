// The window seen from outside: how long input posted to the window's thread from another thread
// waited at worst. One for the window and copy benchmarks alike.
#pragma once

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

inline int64_t PingClockNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Posts a ping to the window's thread every 5 ms from a thread of its own and keeps the longest
// time one waited there: what a user's input would have waited.
class TPinger {
 public:
  void Start() {
    worst_ = 0;
    running_ = true;
    thread_ = std::thread([this] {
      while (running_) {
        const int64_t sent = PingClockNs();
        QMetaObject::invokeMethod(
            qApp,
            [this, sent] {
              const int64_t waited = PingClockNs() - sent;
              if (waited > worst_) worst_ = waited;
            },
            Qt::QueuedConnection);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  // Milliseconds.
  double Stop() {
    running_ = false;
    thread_.join();
    // Pings still queued are answered now, and count.
    QCoreApplication::processEvents();
    return worst_.load() / 1e6;
  }

 private:
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<int64_t> worst_{0};
};
