// How the navigation logic reaches the network. The plain one fetches on the caller's thread; the
// window runs requests on its worker; tests answer them from a script or a loopback site.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/file_write.h"
#include "net/transport.h"

namespace tolvane::nav {

class TRequestSeam {
 public:
  virtual ~TRequestSeam() = default;

  // Runs one request to its end, spooling or then building as `use` says. A stopped request
  // returns Cancelled.
  virtual net::TFetchResult RunRequest(const std::string& host, int32_t port,
                                       std::string_view request, std::string& answer,
                                       const net::TAnswerUse& use = {}) = 0;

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
                               std::string& answer, const net::TAnswerUse& use = {}) override;
};

}  // namespace tolvane::nav
