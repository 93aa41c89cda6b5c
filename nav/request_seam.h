// How the navigation logic reaches the network. The plain one fetches on the caller's thread; the
// window runs requests on its worker; tests answer them from a script or a loopback site.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/file_write.h"
#include "net/transport.h"

namespace tolvane::nav {

// What becomes of an answer, for a caller that runs the request somewhere else (on a worker).
struct TAnswerUse {
  // As net::TRequestOptions::Spool.
  std::function<void(std::string_view chunk)> Spool;
  // Runs where the request runs after each chunk of an answer that is not spooled, with all of it
  // so far, whether its bytes stay in place (as net::TRequestOptions::Received says) and the flag
  // that stops the request (null when nothing can): how a page is built while it arrives. It
  // catches its own errors. From its last call until Finally returns, the runner leaves the
  // answer as it is: what Received was shown may still be read.
  std::function<void(std::string_view answerSoFar, bool settled, const std::atomic<bool>* stop)>
      Received;
  // Runs where the request ran, once the whole answer is in and only if it succeeded: how a page
  // is built away from the window's thread. It catches its own errors.
  std::function<void(std::string& answer)> Then;
  // Runs where the request ran, last, whatever the outcome: frees there what is no longer wanted
  // (an answer left by a failure), so that the window's thread does not spend the time.
  std::function<void()> Finally;
  // Read from any thread while the request runs: the rows built so far, for the progress line.
  std::function<int64_t()> RowsBuilt;
};

class TRequestSeam {
 public:
  virtual ~TRequestSeam() = default;

  // Runs one request to its end, spooling or then building as `use` says. A stopped request
  // returns Cancelled.
  virtual net::TFetchResult RunRequest(const std::string& host, int32_t port,
                                       std::string_view request, std::string& answer,
                                       const TAnswerUse& use = {}) = 0;

  // Runs a save to its end: `write` writes the file named `fileName`, stopping when its control
  // says so. What it throws reaches the caller (TFileError, TWriteStopped). The window runs it
  // on its worker with the progress line and Stop; this one runs it here.
  virtual void RunSave(const std::string& fileName,
                       const std::function<void(const model::TWriteControl&)>& write) {
    (void)fileName;
    write({});
  }
};

// Blocks the caller until the request ends.
class TDirectRequests : public TRequestSeam {
 public:
  net::TFetchResult RunRequest(const std::string& host, int32_t port, std::string_view request,
                               std::string& answer, const TAnswerUse& use = {}) override;
};

}  // namespace tolvane::nav
