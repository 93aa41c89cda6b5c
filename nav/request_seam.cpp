/*
 * Runs a request on the caller's thread: `use` is mapped onto the transport's options, Then builds
 * from a successful answer, and Finally runs after either outcome, all before returning.
 */
#include "nav/request_seam.h"

namespace tolvane::nav {

net::TFetchResult TDirectRequests::RunRequest(const std::string& host, int32_t port,
                                              std::string_view request, std::string& answer,
                                              const TAnswerUse& use) {
  net::TRequestOptions options;
  options.Spool = use.Spool;
  if (use.Received)
    options.Received = [&](std::string_view soFar, bool settled) {
      use.Received(soFar, settled, nullptr);
    };
  net::TFetchResult result = net::Fetch(host, port, request, answer, options);
  if (result.Ok() && use.Then) use.Then(answer);
  if (use.Finally) use.Finally();
  return result;
}

}  // namespace tolvane::nav
