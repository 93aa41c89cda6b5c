// A loopback server that plays a small Gopher or Spartan site: each request line has its page,
// any other request is closed without an answer.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

class TSite {
 public:
  // Keys are request lines without their CR LF.
  explicit TSite(const std::map<std::string, std::string>& pages = {})
      : server_(std::make_unique<TLoopbackServer>(
            [this](const std::string& request) { return Reply(request); })) {
    for (const auto& [line, answer] : pages) Set(line, answer);
  }

  static std::string Host() { return TLoopbackServer::Host(); }
  uint16_t Port() const { return port_ ? port_ : server_->Port(); }

  void Set(const std::string& line, std::string answer) {
    Set(line, TReply::Answer(std::move(answer)));
  }
  // Any other reply: a reset, a trickle, silence.
  void Set(const std::string& line, TReply reply) {
    std::lock_guard lock(mutex_);
    pages_.insert_or_assign(line, std::move(reply));
  }
  // Raw request bytes, CR LF included, in the order they came.
  std::vector<std::string> Requests() const { return server_->Requests(); }
  // Stops serving; the port then refuses connections.
  void Shut() {
    port_ = server_->Port();
    server_.reset();
  }

 private:
  TReply Reply(const std::string& request) {
    std::string line = request;
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
      line.resize(line.size() - 2);
    std::lock_guard lock(mutex_);
    auto page = pages_.find(line);
    return page == pages_.end() ? TReply::Close() : page->second;
  }

  std::mutex mutex_;
  std::map<std::string, TReply> pages_;
  uint16_t port_ = 0;
  std::unique_ptr<TLoopbackServer> server_;
};

// One menu line with its CR LF.
inline std::string MenuLine(char type, const std::string& display, const std::string& selector,
                            const std::string& host, const std::string& port) {
  return std::string(1, type) + display + "\t" + selector + "\t" + host + "\t" + port + "\r\n";
}
