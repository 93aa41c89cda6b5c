// A small Gopher or Spartan site on 127.0.0.1 for tests: each request line has its reply; any
// other request has its connection closed without an answer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

class TSite {
 public:
  // Keys are request lines without their CR LF: a Gopher selector, or a Spartan request line.
  explicit TSite(const std::map<std::string, std::string>& pages = {});

  static constexpr const char* Host() { return TLoopbackServer::Host(); }
  uint16_t Port() const { return server_ ? server_->Port() : shutPort_; }
  // The Gopher address of `selector` here, the port written out.
  std::string Address(const std::string& selector) const;

  void Set(const std::string& line, std::string answer);
  // Any other reply: silence, a trickle, a reset.
  void Set(const std::string& line, TReply reply);
  // Raw request bytes, CR LF included, in the order they came.
  std::vector<std::string> Requests() const;
  // Stops serving; the port then refuses connections.
  void Shut();

 private:
  TReply Reply(const std::string& request);

  std::mutex mutex_;
  std::map<std::string, TReply> pages_;
  uint16_t shutPort_ = 0;
  std::vector<std::string> shutRequests_;
  std::unique_ptr<TLoopbackServer> server_;  // last: its threads end before the pages go
};

// One menu line: the type character and the fields joined by TABs, then CR LF.
std::string MenuLine(char type, const std::vector<std::string>& fields);
