// The request step of navigation: one exchange, with the user told about its failure.
#include "nav/browser.h"

void TBrowser::ReportFailure(const TFetchResult& result) {
  if (result.Status == TFetchStatus::Cancelled) {
    // The user stopped it; there is nothing to explain.
    window_.SetStatusText(std::string(kStatusStopped));
    return;
  }
  window_.SetStatusText(std::string(kStatusFailed));
  window_.MessageDlg(std::string(kFailedCaption), std::string(kFailedPrefix) + result.Message);
}

TFetchResult TBrowser::RunRequest(const std::string& host, int32_t port, std::string_view request,
                                  std::string& answer) {
  struct TRequesting {
    bool& Flag;
    explicit TRequesting(bool& flag) : Flag(flag) { Flag = true; }
    ~TRequesting() { Flag = false; }
  } requesting(requesting_);
  return window_.RunRequest(host, port, request, answer);
}

std::string TBrowser::Retrieve(const std::string& host, int32_t port, std::string_view request) {
  std::string answer;
  TFetchResult result = RunRequest(host, port, request, answer);
  if (result.Ok()) return answer;
  ReportFailure(result);
  return {};
}

std::unique_ptr<TMemoryStream> TBrowser::RetrieveBinary(const std::string& host, int32_t port,
                                                        std::string_view request) {
  auto stream = std::make_unique<TMemoryStream>();
  TFetchResult result = RunRequest(host, port, request, stream->Bytes());
  if (result.Ok()) return stream;
  ReportFailure(result);
  return nullptr;
}
