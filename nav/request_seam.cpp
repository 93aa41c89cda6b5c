#include "nav/request_seam.h"

TFetchResult TDirectRequests::RunRequest(const std::string& host, int32_t port,
                                         std::string_view request, std::string& answer,
                                         const TAnswerUse& use) {
  TRequestOptions options;
  options.Spool = use.Spool;
  TFetchResult result = Fetch(host, port, request, answer, options);
  if (result.Ok() && use.Then) use.Then(answer);
  return result;
}
