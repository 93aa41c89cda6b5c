/*
 * Wraps a TLoopbackServer whose handler looks up each request in pages_, after stripping a
 * trailing CR LF, and answers with the stored reply or with a close. Set may run while connections
 * are being served, so pages_ is guarded by mutex_. Shut keeps the port and the requests, so Port
 * and Requests still answer after the server is gone.
 */
#include "tests/support/site.h"

TSite::TSite(const std::map<std::string, std::string>& pages)
    : server_(std::make_unique<TLoopbackServer>(
          [this](const std::string& request) { return Reply(request); })) {
  for (const auto& [line, answer] : pages) Set(line, answer);
}

std::string TSite::Address(const std::string& selector) const {
  return "gopher://" + std::string(Host()) + ":" + std::to_string(Port()) + selector;
}

void TSite::Set(const std::string& line, std::string answer) {
  Set(line, TReply::Answer(std::move(answer)));
}

void TSite::Set(const std::string& line, TReply reply) {
  std::lock_guard lock(mutex_);
  pages_.insert_or_assign(line, std::move(reply));
}

std::vector<std::string> TSite::Requests() const {
  return server_ ? server_->Requests() : shutRequests_;
}

void TSite::Shut() {
  if (!server_) return;
  shutPort_ = server_->Port();
  shutRequests_ = server_->Requests();
  server_.reset();
}

TReply TSite::Reply(const std::string& request) {
  std::string line = request;
  // Only one trailing CR LF is removed: a request "/a\n" keeps its LF and matches no key.
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
    line.resize(line.size() - 2);
  std::lock_guard lock(mutex_);
  auto page = pages_.find(line);
  return page == pages_.end() ? TReply::Close() : page->second;
}

std::string MenuLine(char type, const std::vector<std::string>& fields) {
  std::string line(1, type);
  // Example: MenuLine('1', {"Docs", "/d"}) gives "1Docs\t/d\r\n".
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
  return line + "\r\n";
}
