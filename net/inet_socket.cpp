#include "net/inet_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tolvane::net {

namespace {

using TClock = std::chrono::steady_clock;

// How often a wait looks at the cancel flag.
constexpr std::chrono::milliseconds kCancelSlice{25};

// A limit of zero or less means none.
TClock::time_point DeadlineAfter(std::chrono::milliseconds limit) {
  if (limit.count() <= 0) return TClock::time_point::max();
  return TClock::now() + limit;
}

// Milliseconds for the next poll: up to the next cancel check, never past the deadline
// (rounded up, so that a wait does not end a hair before its deadline and spin).
int SliceUntil(TClock::time_point deadline) {
  auto remaining = deadline - TClock::now();
  if (remaining <= TClock::duration::zero()) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining);
  return static_cast<int>(std::min(ms, kCancelSlice).count());
}

bool Expired(TClock::time_point deadline) {
  return TClock::now() >= deadline;
}

std::string ResolutionFailed(const std::string& host) {
  return "Host name resolution for \"" + host + "\" failed.";
}

// What a resolver thread hands back. Shared, so that a request that stops waiting may return
// while the resolver still runs; the thread drops the last reference when it ends.
struct TResolution {
  std::mutex Mutex;
  std::condition_variable Finished;
  bool Done = false;
  std::optional<uint32_t> Address;
};

}  // namespace

std::optional<uint32_t> ParseDottedQuad(std::string_view host) {
  uint32_t address = 0;
  int parts = 0;
  size_t i = 0;
  for (;;) {
    int digits = 0;
    uint32_t value = 0;
    while (i < host.size() && host[i] >= '0' && host[i] <= '9') {
      if (++digits > 3) return std::nullopt;
      value = value * 10 + static_cast<uint32_t>(host[i] - '0');
      ++i;
    }
    if (digits == 0 || value > 255) return std::nullopt;
    address = (address << 8) | value;
    ++parts;
    if (i == host.size()) break;
    if (host[i] != '.' || parts == 4) return std::nullopt;
    ++i;
  }
  if (parts != 4) return std::nullopt;
  return address;
}

std::optional<uint32_t> ResolveWithSystem(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  std::optional<uint32_t> address;
  for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
      address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
      break;
    }
  }
  freeaddrinfo(found);
  return address;
}

namespace {

// A resolver that fails has found nothing. Kept apart from the thread body: GCC 12 at -O2
// lost the empty optional's initial value on the catch path when the two were one function.
std::optional<uint32_t> ResolveQuietly(const TResolver& resolver, const std::string& host) {
  try {
    return resolver(host);
  } catch (...) {
    return std::nullopt;
  }
}

uint32_t Resolve(const std::string& host, const TSocketOptions& options,
                 TClock::time_point deadline, const std::string& peer) {
  if (auto address = ParseDottedQuad(host)) return *address;
  // No name is empty, and a NUL would cut the name short on its way to the resolver.
  if (host.empty() || host.find('\0') != std::string::npos) {
    throw TSocketError(ResolutionFailed(host));
  }

  auto state = std::make_shared<TResolution>();
  TResolver resolver = options.Resolver ? options.Resolver : TResolver(ResolveWithSystem);
  // getaddrinfo cannot be interrupted; the request waits for it only as long as it may.
  std::thread([state, resolver = std::move(resolver), host] {
    std::optional<uint32_t> address = ResolveQuietly(resolver, host);
    {
      std::lock_guard lock(state->Mutex);
      state->Address = address;
      state->Done = true;
    }
    state->Finished.notify_all();
  }).detach();

  std::unique_lock lock(state->Mutex);
  while (!state->Done) {
    if (options.Cancel != nullptr && options.Cancel->load()) throw TRequestCancelled();
    if (Expired(deadline)) throw TSocketError("Connection to " + peer + " timed out.");
    state->Finished.wait_for(lock, std::chrono::milliseconds(SliceUntil(deadline)));
  }
  if (!state->Address) throw TSocketError(ResolutionFailed(host));
  return *state->Address;
}

}  // namespace

TInetSocket::TInetSocket(const std::string& host, int32_t port, const TSocketOptions& options)
    : host_(host), port_(static_cast<uint16_t>(port)), options_(options) {
  ThrowIfCancelled();
  auto deadline = DeadlineAfter(options_.ConnectTimeout);
  uint32_t address = Resolve(host_, options_, deadline, Peer());
  try {
    Connect(address, deadline);
  } catch (...) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    throw;
  }
}

TInetSocket::~TInetSocket() {
  if (fd_ >= 0) close(fd_);
}

std::string TInetSocket::Peer() const {
  return host_ + ":" + std::to_string(port_);
}

void TInetSocket::ThrowIfCancelled() const {
  if (options_.Cancel != nullptr && options_.Cancel->load(std::memory_order_relaxed)) {
    throw TRequestCancelled();
  }
}

void TInetSocket::NoteFailure(int error) {
  if (failure_ == 0 && error != EPIPE) failure_ = error;
}

void TInetSocket::Connect(uint32_t address, std::chrono::steady_clock::time_point deadline) {
  const std::string failed = "Connect to " + Peer() + " failed.";
  // Non-blocking throughout, so that every wait can watch the cancel flag and its deadline.
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw TSocketError(failed);

  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port_);
  target.sin_addr.s_addr = htonl(address);

  for (;;) {
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) return;
    int error = errno;
    if (error == EISCONN) return;
    if (error == EINPROGRESS || error == EALREADY) break;
    if (error != EINTR && error != EAGAIN) throw TSocketError(failed);
    // Interrupted, or no local port free just now: try again.
    ThrowIfCancelled();
    if (Expired(deadline)) throw TSocketError("Connection to " + Peer() + " timed out.");
    if (error == EAGAIN) poll(nullptr, 0, 1);
  }

  for (;;) {
    ThrowIfCancelled();
    if (Expired(deadline)) throw TSocketError("Connection to " + Peer() + " timed out.");
    pollfd wait{fd_, POLLOUT, 0};
    int ready = poll(&wait, 1, SliceUntil(deadline));
    if (ready < 0 && errno != EINTR) throw TSocketError(failed);
    if (ready > 0) {
      int error = 0;
      socklen_t length = sizeof error;
      if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) throw TSocketError(failed);
      // A peer that accepts and resets at once has been connected to: a blocking connect
      // would have succeeded. Reading the error cleared it, so it is noted for the reads.
      if (error != 0 && error != ECONNRESET && error != EPIPE) throw TSocketError(failed);
      if (error != 0) NoteFailure(error);
      return;
    }
  }
}

void TInetSocket::Write(std::string_view bytes) {
  size_t sent = 0;
  auto deadline = DeadlineAfter(options_.ReadTimeout);
  while (sent < bytes.size()) {
    ThrowIfCancelled();
    ssize_t count =
        send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count > 0) {
      sent += static_cast<size_t>(count);
      deadline = DeadlineAfter(options_.ReadTimeout);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A peer that takes nothing for a whole read limit will not answer either.
      if (Expired(deadline)) return;
      pollfd wait{fd_, POLLOUT, 0};
      poll(&wait, 1, SliceUntil(deadline));
      continue;
    }
    if (count < 0) NoteFailure(errno);
    return;
  }
}

std::ptrdiff_t TInetSocket::Read(char* buffer, size_t size, TClock::time_point until) {
  ThrowIfCancelled();
  auto deadline = std::min(DeadlineAfter(options_.ReadTimeout), until);
  for (;;) {
    ssize_t count = recv(fd_, buffer, size, MSG_DONTWAIT);
    if (count >= 0) return count;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      NoteFailure(errno);
      return -1;
    }
    for (;;) {
      ThrowIfCancelled();
      if (Expired(deadline)) throw TSocketError("Read from " + Peer() + " timed out.");
      pollfd wait{fd_, POLLIN, 0};
      int ready = poll(&wait, 1, SliceUntil(deadline));
      if (ready > 0) break;
      if (ready < 0 && errno != EINTR) {
        NoteFailure(errno);
        return -1;
      }
    }
  }
}

}  // namespace tolvane::net
