// A TCP client connection over POSIX sockets, IPv4 only. Unlike a plain blocking socket it can be
// stopped from another thread and bounds the connect and each silent read, so that a request
// never holds its caller for longer than the limits say.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvane::net {

// An error of the connection, with the message the user reads. The message may hold any byte
// of the host text, NUL included, so read it with Message() rather than what().
class TSocketError : public std::runtime_error {
 public:
  explicit TSocketError(std::string message)
      : std::runtime_error(message), message_(std::move(message)) {}
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// The request was stopped through its cancel flag. Fetch gives the user's words for it
// (kRequestStopped).
class TRequestCancelled : public std::runtime_error {
 public:
  TRequestCancelled() : std::runtime_error("stopped through the cancel flag") {}
};

// Finds the IPv4 address of a host name, in host byte order; nothing if it has none. May block
// for long: it runs on a thread of its own, which the request stops waiting for on cancel.
using TResolver = std::function<std::optional<uint32_t>(const std::string& host)>;

// A time limit of zero or less means none.
struct TSocketOptions {
  const std::atomic<bool>* Cancel = nullptr;
  // Name resolution and connect together.
  std::chrono::milliseconds ConnectTimeout{20000};
  // Longest silence while waiting for bytes to read (or room to write).
  std::chrono::milliseconds ReadTimeout{60000};
  // Empty: the system resolver (hosts table, then DNS).
  TResolver Resolver;
};

// A host text of exactly four dot-separated parts of 1 to 3 decimal digits, each 0 to 255, is
// an address and is used as it stands ("001.2.3.4" is 1.2.3.4). Host byte order.
std::optional<uint32_t> ParseDottedQuad(std::string_view host);

// The resolver used when none is given: getaddrinfo with AF_INET, first address.
std::optional<uint32_t> ResolveWithSystem(const std::string& host);

class TInetSocket {
 public:
  // Resolves the host and connects to the low 16 bits of `port`. Throws TSocketError with
  //   Host name resolution for "HOST" failed.
  //   Connect to HOST:PORT failed.
  //   Connection to HOST:PORT timed out.
  // or TRequestCancelled. Nothing stays open when it throws.
  TInetSocket(const std::string& host, int32_t port, const TSocketOptions& options = {});
  ~TInetSocket();
  TInetSocket(const TInetSocket&) = delete;
  TInetSocket& operator=(const TInetSocket&) = delete;

  // Sends all of `bytes` unless the connection fails first; a failure is not reported (the
  // reads that follow end the exchange) and raises no SIGPIPE. Throws only TRequestCancelled.
  void Write(std::string_view bytes);

  // Waits for bytes and returns how many arrived (1 to size), 0 once the peer has closed, or a
  // negative number on a receive error. Throws TRequestCancelled, or TSocketError
  // "Read from HOST:PORT timed out." after ReadTimeout of silence or, when none came, at `until`.
  std::ptrdiff_t Read(
      char* buffer, size_t size,
      std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());

  // The system's error that broke the connection (ECONNRESET, say), wherever it showed: at the
  // connect, a write or a read; 0 while none has. A broken pipe is not counted: it comes only
  // after the peer's own close, or after an error already counted.
  int Failure() const { return failure_; }

  uint16_t Port() const { return port_; }
  // "HOST:PORT" as messages name the connection.
  std::string Peer() const;

 private:
  // Name resolution and connect share one deadline.
  void Connect(uint32_t address, std::chrono::steady_clock::time_point deadline);
  void ThrowIfCancelled() const;
  void NoteFailure(int error);

  int fd_ = -1;
  int failure_ = 0;
  std::string host_;
  uint16_t port_ = 0;
  TSocketOptions options_;
};

}  // namespace tolvane::net
