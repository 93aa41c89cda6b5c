#include "tests/support/stalled_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

// Connects without blocking; true if the handshake completes within `waitMs`. The socket is
// kept open in `fd` either way.
bool ConnectsWithin(const sockaddr_in& target, int waitMs, int& fd) {
  fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("TStalledListener: no socket");
  if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd wait{fd, POLLOUT, 0};
  if (poll(&wait, 1, waitMs) <= 0) return false;
  int error = 0;
  socklen_t length = sizeof error;
  getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
  return error == 0;
}

}  // namespace

TStalledListener::TStalledListener() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 0) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener_ >= 0) close(listener_);
    throw std::runtime_error("TStalledListener: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);

  // Fill the queue until a handshake no longer completes; the kernel's queue length for a
  // backlog of 0 is small but not the same on every system.
  for (int attempt = 0; attempt < 16; ++attempt) {
    int fd = -1;
    bool connected = ConnectsWithin(address, 200, fd);
    if (!connected) {
      close(fd);
      if (!fillers_.empty()) return;
      break;
    }
    fillers_.push_back(fd);
  }
  for (int fd : fillers_) close(fd);
  close(listener_);
  throw std::runtime_error("TStalledListener: the accept queue does not fill");
}

TStalledListener::~TStalledListener() {
  for (int fd : fillers_) close(fd);
  close(listener_);
}
