/*
 * Runs a scripted TCP server on loopback. Listen binds and starts an accept thread, AcceptLoop
 * gives each accepted connection its own worker thread running Serve, and Serve reads the request,
 * records it, picks a TReply and carries out its action before closing. The reply or handler, the
 * recorded requests, the counters and the request wait sit under mutex_, and changed_ wakes
 * waiters when a request is recorded or a connection finishes. The destructor sets stopping_ and
 * then writes the eventfd once, which ends every poll, so silent holds, trickle delays and blocked
 * sends all stop.
 */
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace {

using TClock = std::chrono::steady_clock;

// How long a finished connection waits for the client to close its side, so that closing with
// unread bytes does not turn the server's FIN into a reset.
constexpr std::chrono::milliseconds kDrainWait{1000};

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Rounds the time left up to whole milliseconds for poll, so 0.3 ms left becomes 1 rather than 0,
// which would make poll return at once and spin. A deadline already passed gives 0.
int MillisecondsUntil(TClock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

TReply TReply::Answer(std::string bytes) {
  TReply reply;
  reply.Action = TAction::Answer;
  reply.Bytes = std::move(bytes);
  return reply;
}

TReply TReply::Close() {
  TReply reply;
  reply.Action = TAction::Close;
  return reply;
}

TReply TReply::Reset(std::string bytesBefore) {
  TReply reply;
  reply.Action = TAction::Reset;
  reply.Bytes = std::move(bytesBefore);
  return reply;
}

TReply TReply::Silent(std::chrono::milliseconds hold) {
  TReply reply;
  reply.Action = TAction::Silent;
  reply.Hold = hold;
  return reply;
}

TReply TReply::Trickle(std::string bytes, size_t chunk, std::chrono::milliseconds delay) {
  TReply reply;
  reply.Action = TAction::Trickle;
  reply.Bytes = std::move(bytes);
  // A zero chunk would keep the send loop in Serve from ever advancing, so it is raised to 1.
  reply.TrickleChunk = chunk > 0 ? chunk : 1;
  reply.TrickleDelay = delay;
  return reply;
}

// Callable only on an rvalue, as in TReply::Answer(x).Immediately(), so the changed reply is moved
// out rather than copied.
TReply TReply::Immediately() && {
  ReadRequest = false;
  return std::move(*this);
}

TLoopbackServer::TLoopbackServer(TReply reply, uint16_t port) {
  // The reply is set before Listen starts the accept thread, so no connection can find neither a
  // reply nor a handler.
  SetReply(std::move(reply));
  Listen(port);
}

TLoopbackServer::TLoopbackServer(THandler handler, uint16_t port) {
  SetHandler(std::move(handler));
  Listen(port);
}

void TLoopbackServer::Listen(uint16_t port) {
  // Both descriptors are created before the check, so a failure closes whichever one did open.
  stopEvent_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (stopEvent_ < 0 || listener_ < 0) {
    int error = errno;
    if (stopEvent_ >= 0) close(stopEvent_);
    if (listener_ >= 0) close(listener_);
    throw std::runtime_error(std::string("loopback server: ") + std::strerror(error));
  }
  int on = 1;
  // SO_REUSEADDR lets a fixed port be bound again while connections from an earlier server on it
  // are still in TIME_WAIT.
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = LoopbackAddress(port);
  socklen_t length = sizeof address;
  // getsockname reads back the port the kernel picked when `port` is 0; a fixed port comes back
  // unchanged.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    int error = errno;
    close(listener_);
    close(stopEvent_);
    throw std::runtime_error("loopback server: cannot listen on 127.0.0.1:" + std::to_string(port) +
                             ": " + std::strerror(error));
  }
  port_ = ntohs(address.sin_port);
  // The accept thread starts last, once listener_ and port_ are set, because it polls listener_ at
  // once.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TLoopbackServer::~TLoopbackServer() {
  // stopping_ goes first so that loops checking it between waits also end. The acceptor is joined
  // before the workers because only it adds to workers_.
  stopping_ = true;
  uint64_t one = 1;
  // The event stays readable from now on, so every wait of every thread ends.
  [[maybe_unused]] ssize_t written = write(stopEvent_, &one, sizeof one);
  acceptor_.join();
  for (TWorker& worker : workers_) worker.Thread.join();
  // The listener and the event are closed only after every thread has joined, since each thread
  // may still poll them.
  close(listener_);
  close(stopEvent_);
}

void TLoopbackServer::SetReply(TReply reply) {
  std::lock_guard lock(mutex_);
  // Setting a fixed reply clears the handler, and SetHandler does the reverse, so Serve sees at
  // most one of them. Connections already in Serve keep the copies they took.
  fixed_ = std::move(reply);
  handler_ = nullptr;
}

void TLoopbackServer::SetHandler(THandler handler) {
  std::lock_guard lock(mutex_);
  fixed_.reset();
  handler_ = std::move(handler);
}

void TLoopbackServer::SetRequestWait(std::chrono::milliseconds wait) {
  std::lock_guard lock(mutex_);
  requestWait_ = wait;
}

std::vector<std::string> TLoopbackServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool TLoopbackServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // wait_for with a predicate checks before sleeping, so a count already reached returns true at
  // once. Serve's notify_all after each recorded request wakes it.
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

size_t TLoopbackServer::Connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

bool TLoopbackServer::WaitForFinished(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return finished_ >= count; });
}

void TLoopbackServer::AcceptLoop() {
  while (!stopping_) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {stopEvent_, POLLIN, 0}};
    // No timeout: only a new connection or the stop event wakes this poll. A poll error just loops
    // again.
    if (poll(waits, 2, -1) < 0) continue;
    // The stop event wins when both are ready, so nothing is accepted after the destructor has
    // written it.
    if (waits[1].revents != 0) break;
    if (waits[0].revents == 0) continue;
    // Accepted sockets are non-blocking, so every read and send in Serve goes through
    // WaitUnlessStopped and can be cut short by the stop event.
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) continue;

    // Join the workers that are done, so that a long test does not pile up threads.
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->Done) {
        it->Thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
    {
      std::lock_guard lock(mutex_);
      ++connections_;
    }
    // A std::list keeps each worker's address fixed while others are erased, so the reference
    // captured by its thread stays valid until this loop joins and erases it.
    TWorker& worker = workers_.emplace_back();
    worker.Thread = std::thread([this, connection, &worker] {
      Serve(connection);
      worker.Done = true;
    });
  }
}

bool TLoopbackServer::WaitUnlessStopped(int fd, short events, int timeoutMs) {
  // A negative fd is left out by poll, so the same pair serves a plain stoppable sleep.
  pollfd waits[2] = {{stopEvent_, POLLIN, 0}, {fd, events, 0}};
  // EINTR restarts poll with the full timeout. The result is false whenever the stop event is
  // readable, and also when a real fd timed out with nothing ready; with fd -1 a timeout counts as
  // success.
  int ready;
  do {
    ready = poll(waits, 2, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  return waits[0].revents == 0 && (fd < 0 || waits[1].revents != 0);
}

// Reads until the first LF, the peer's close, a hard error, the deadline, or stop. The wait is
// copied under the lock, so a SetRequestWait during the read does not change this connection.
// Example: with the default 2000 ms and a client that sends "/x" with no LF, the loop polls until
// the deadline and then returns "/x".
std::string TLoopbackServer::ReadRequest(int connection) {
  std::chrono::milliseconds wait;
  {
    std::lock_guard lock(mutex_);
    wait = requestWait_;
  }
  auto deadline = TClock::now() + wait;
  std::string request;
  char buffer[4096];
  while (!stopping_) {
    ssize_t count = recv(connection, buffer, sizeof buffer, 0);
    if (count == 0) break;
    if (count > 0) {
      request.append(buffer, static_cast<size_t>(count));
      // Bytes after the LF that came in the same recv stay in the request.
      if (request.find('\n') != std::string::npos) break;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    if (TClock::now() >= deadline) break;
    // A false return before the deadline means the server is stopping, and the while condition
    // then ends the loop.
    if (!WaitUnlessStopped(connection, POLLIN, MillisecondsUntil(deadline)) &&
        TClock::now() >= deadline) {
      break;
    }
  }
  return request;
}

// Loops because send on a non-blocking socket may take only part of the buffer. EAGAIN waits for
// POLLOUT with no time limit, which only stop can end. MSG_NOSIGNAL turns a vanished peer into an
// error return instead of a SIGPIPE that would kill the test.
bool TLoopbackServer::SendAll(int connection, const char* bytes, size_t size) {
  size_t sent = 0;
  while (sent < size && !stopping_) {
    ssize_t count = send(connection, bytes + sent, size - sent, MSG_NOSIGNAL);
    if (count > 0) {
      sent += static_cast<size_t>(count);
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      WaitUnlessStopped(connection, POLLOUT, -1);
    } else {
      return false;
    }
  }
  return sent == size;
}

// Copies the reply or handler under the lock and then works without it, so a slow handler or a
// long hold never blocks other connections or the test's setters.
void TLoopbackServer::Serve(int connection) {
  std::optional<TReply> fixed;
  THandler handler;
  {
    std::lock_guard lock(mutex_);
    fixed = fixed_;
    handler = handler_;
  }

  std::string request;
  // A handler always gets the request that was read. Only a fixed reply made with Immediately
  // skips reading, and its empty request is still recorded.
  if (!fixed || fixed->ReadRequest) request = ReadRequest(connection);
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  changed_.notify_all();

  TReply reply;
  if (fixed) {
    reply = *fixed;
  } else {
    try {
      // With neither a fixed reply nor a handler, the connection is just closed.
      reply = handler ? handler(request) : TReply::Close();
    } catch (...) {
      // A handler that fails closes the connection, as a server that fails would.
      reply = TReply::Close();
    }
  }

  bool graceful = true;
  switch (reply.Action) {
    case TReply::TAction::Answer:
      SendAll(connection, reply.Bytes.data(), reply.Bytes.size());
      break;
    case TReply::TAction::Close:
      break;
    case TReply::TAction::Reset: {
      SendAll(connection, reply.Bytes.data(), reply.Bytes.size());
      // Bytes the peer has not yet taken would be dropped with the reset: they all reach it first.
      const auto deadline = TClock::now() + std::chrono::seconds(10);
      // SIOCOUTQ gives the bytes still queued for sending. The loop checks every 1 ms until the
      // queue is empty, the server stops, or 10 s pass.
      for (int unsent = 1; unsent > 0 && !stopping_ && TClock::now() < deadline;) {
        if (ioctl(connection, SIOCOUTQ, &unsent) != 0) break;
        if (unsent > 0) WaitUnlessStopped(-1, 0, 1);
      }
      // Linger on with a zero timeout makes close send RST and discard the connection instead of
      // sending FIN.
      linger abort{1, 0};
      setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
      // Skips the drain below, so that close itself sends the reset.
      graceful = false;
      break;
    }
    case TReply::TAction::Silent:
      // A zero or negative hold becomes -1, so the connection stays open until the stop event.
      WaitUnlessStopped(-1, 0, reply.Hold.count() > 0 ? static_cast<int>(reply.Hold.count()) : -1);
      break;
    case TReply::TAction::Trickle:
      // Example: 10 bytes in chunks of 4 go out as 4, 4 and 2, with the delay only between pieces
      // and not after the last one.
      for (size_t at = 0; at < reply.Bytes.size() && !stopping_; at += reply.TrickleChunk) {
        size_t size = std::min(reply.TrickleChunk, reply.Bytes.size() - at);
        if (!SendAll(connection, reply.Bytes.data() + at, size)) break;
        if (at + size < reply.Bytes.size()) {
          WaitUnlessStopped(-1, 0, static_cast<int>(reply.TrickleDelay.count()));
        }
      }
      break;
  }

  if (graceful) {
    // Shutting down only the write side sends FIN. The loop then reads off whatever the client
    // still sends, until its close, a real error, or kDrainWait.
    shutdown(connection, SHUT_WR);
    auto deadline = TClock::now() + kDrainWait;
    char buffer[4096];
    while (!stopping_ && TClock::now() < deadline) {
      ssize_t count = recv(connection, buffer, sizeof buffer, 0);
      if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        break;
      }
      if (count < 0) WaitUnlessStopped(connection, POLLIN, MillisecondsUntil(deadline));
    }
  }
  close(connection);
  {
    std::lock_guard lock(mutex_);
    // Counted after close, so WaitForFinished only reports connections whose socket is already
    // closed.
    ++finished_;
  }
  changed_.notify_all();
}

// Binds port 0 to learn a free ephemeral port and then closes it, so a connect there is refused
// unless something else takes the port in the meantime.
uint16_t RefusedLoopbackPort() {
  int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) throw std::runtime_error("RefusedLoopbackPort: no socket");
  sockaddr_in address = LoopbackAddress(0);
  socklen_t length = sizeof address;
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(probe);
    throw std::runtime_error("RefusedLoopbackPort: cannot bind");
  }
  close(probe);
  return ntohs(address.sin_port);
}

TRefusingPort::TRefusingPort(uint16_t port) {
  // Without SO_REUSEADDR, so that a listener elsewhere cannot share the port.
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackAddress(port);
  socklen_t length = sizeof address;
  // With `port` 0, getsockname reads back the ephemeral port that was chosen.
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    int error = errno;
    if (fd_ >= 0) close(fd_);
    throw std::runtime_error("TRefusingPort: cannot bind 127.0.0.1:" + std::to_string(port) + ": " +
                             std::strerror(error));
  }
  port_ = ntohs(address.sin_port);
}

TRefusingPort::~TRefusingPort() {
  close(fd_);
}
