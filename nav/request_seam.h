// How the navigation logic reaches the network. The plain one fetches on the caller's thread; the
// window runs requests on its worker; tests answer them from a script or a loopback site.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
};

// Blocks the caller until the request ends.
class TDirectRequests : public TRequestSeam {
 public:
  net::TFetchResult RunRequest(const std::string& host, int32_t port, std::string_view request,
                               std::string& answer, const net::TAnswerUse& use = {}) override;
};

}  // namespace tolvane::nav
