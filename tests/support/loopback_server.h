// A scripted TCP server on 127.0.0.1 for tests: it records the raw bytes of every request and
// answers as the test says (bytes then close, close at once, bytes then reset, silence, or a
// slow trickle). It never listens on anything but loopback.
//
//   TLoopbackServer server(TReply::Answer("iHello\t\tlocalhost\t70\r\n.\r\n"));
//   std::string answer;
//   Fetch("127.0.0.1", server.Port(), "/", answer);
//   EXPECT_EQ(server.Requests(), std::vector<std::string>{"/\r\n"});
//
// A small fake site answers per request line (the request includes its CR LF):
//
//   TLoopbackServer site([](const std::string& request) {
//     if (request == "\r\n") return TReply::Answer("1Docs\t/docs\t127.0.0.1\t70\r\n.\r\n");
//     if (request == "/docs\r\n") return TReply::Answer("0Readme\t/readme\t127.0.0.1\t70\r\n");
//     return TReply::Close();
//   });
//
// Each connection is served on its own thread, so a silent connection holds up no other. The
// destructor stops every connection (silent ones too) and joins all threads.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What the server does with one connection once it has read the request.
struct TReply {
  enum class TAction {
    Answer,   // send Bytes, then close
    Close,    // close without sending anything
    Reset,    // send Bytes, then reset the connection (RST instead of FIN)
    Silent,   // send nothing and keep the connection open for Hold (zero: until the server ends)
    Trickle,  // send Bytes in pieces of TrickleChunk, TrickleDelay apart, then close
  };

  TAction Action = TAction::Answer;
  std::string Bytes;
  std::chrono::milliseconds Hold{0};
  size_t TrickleChunk = 1;
  std::chrono::milliseconds TrickleDelay{10};
  // False: act as soon as the connection is accepted, without waiting for the request (then
  // the recorded request is empty).
  bool ReadRequest = true;

  static TReply Answer(std::string bytes);
  static TReply Close();
  static TReply Reset(std::string bytesBefore = {});
  static TReply Silent(std::chrono::milliseconds hold = std::chrono::milliseconds{0});
  static TReply Trickle(std::string bytes, size_t chunk, std::chrono::milliseconds delay);
  // The same reply, but given without reading the request first.
  TReply Immediately() &&;
};

using THandler = std::function<TReply(const std::string& request)>;

class TLoopbackServer {
 public:
  // One reply for every connection.
  explicit TLoopbackServer(TReply reply, uint16_t port = 0);
  // A reply chosen per request. The handler runs on the connection's thread.
  explicit TLoopbackServer(THandler handler, uint16_t port = 0);
  // Stops all connections and joins every thread.
  ~TLoopbackServer();
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  static constexpr const char* Host() { return "127.0.0.1"; }
  // The port listened on: the one asked for, or an ephemeral one.
  uint16_t Port() const { return port_; }

  // Changes what later connections get.
  void SetReply(TReply reply);
  void SetHandler(THandler handler);

  // The raw bytes of each request in the order they arrived: everything read up to and
  // including the first LF (and whatever came in the same read), or up to the peer's close,
  // or what had come when RequestWait passed.
  std::vector<std::string> Requests() const;
  // Waits until at least `count` requests have been recorded; false if `timeout` passed first.
  bool WaitForRequests(size_t count,
                       std::chrono::milliseconds timeout = std::chrono::seconds{5}) const;
  // Connections accepted so far.
  size_t Connections() const;
  // Waits until `count` connections have been served to their end (closed by the server).
  bool WaitForFinished(size_t count,
                       std::chrono::milliseconds timeout = std::chrono::seconds{5}) const;

  // How long the server waits for a request line before it acts on what it has.
  void SetRequestWait(std::chrono::milliseconds wait);

 private:
  void Listen(uint16_t port);
  void AcceptLoop();
  void Serve(int connection);
  std::string ReadRequest(int connection);
  // Waits for `events` on `fd` (or, with fd -1, for the time alone) until `timeoutMs` passes
  // (-1: no limit) or the server stops. True if the fd is ready, or the time passed unstopped.
  bool WaitUnlessStopped(int fd, short events, int timeoutMs);
  bool SendAll(int connection, const char* bytes, size_t size);

  int listener_ = -1;
  int stopEvent_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  // Either one reply for all, or a handler.
  std::optional<TReply> fixed_;
  THandler handler_;
  std::vector<std::string> requests_;
  size_t connections_ = 0;
  size_t finished_ = 0;
  std::chrono::milliseconds requestWait_{2000};

  struct TWorker {
    std::thread Thread;
    std::atomic<bool> Done{false};
  };
  // Only the accept thread touches the list, and the destructor once that thread has ended.
  std::list<TWorker> workers_;

  std::thread acceptor_;
};

// A loopback port that refuses connections just now: bound for a moment, never listened on.
uint16_t RefusedLoopbackPort();

// A loopback port that refuses connections for as long as this object lives: it stays bound
// and is never listened on, so no other test can start a server there meanwhile.
class TRefusingPort {
 public:
  // `port` 0 takes an ephemeral one. Throws std::runtime_error if the port is taken.
  explicit TRefusingPort(uint16_t port = 0);
  ~TRefusingPort();
  TRefusingPort(const TRefusingPort&) = delete;
  TRefusingPort& operator=(const TRefusingPort&) = delete;

  uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};
