// A loopback port where a connect hangs: a listener whose accept queue is full and never
// served, so the kernel drops further SYNs and the client keeps retrying until it gives up.
// For connect time limits and cancel-while-connecting, without leaving 127.0.0.1.
#pragma once

#include <cstdint>
#include <vector>

class TStalledListener {
 public:
  // Throws std::runtime_error if the queue cannot be filled.
  TStalledListener();
  ~TStalledListener();
  TStalledListener(const TStalledListener&) = delete;
  TStalledListener& operator=(const TStalledListener&) = delete;

  uint16_t Port() const { return port_; }

 private:
  int listener_ = -1;
  uint16_t port_ = 0;
  // The connections that fill the queue.
  std::vector<int> fillers_;
};
