// The request step of navigation: one exchange, with the user told about its failure.
#include "nav/browser.h"

#include <exception>

std::string TooLargeMessage(const std::string& host, int32_t port) {
  return "The page from " + host + ":" + std::to_string(static_cast<uint16_t>(port)) +
         " is too large to show: there is not enough memory to build it.";
}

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
                                  std::string& answer, const TWindowSeam::TAfterAnswer& then) {
  struct TRequesting {
    bool& Flag;
    explicit TRequesting(bool& flag) : Flag(flag) { Flag = true; }
    ~TRequesting() { Flag = false; }
  } requesting(requesting_);
  return window_.RunRequest(host, port, request, answer, then);
}

std::string TBrowser::Retrieve(const std::string& host, int32_t port, std::string_view request) {
  std::string answer;
  TFetchResult result = RunRequest(host, port, request, answer);
  if (result.Ok()) return answer;
  ReportFailure(result);
  return {};
}

std::optional<TPage> TBrowser::RetrievePage(const std::string& host, int32_t port,
                                            std::string_view request, TPageKind kind) {
  std::string answer;
  std::optional<TPage> page;
  bool tooLarge = false;
  TFetchResult result = RunRequest(host, port, request, answer, [&](std::string& bytes) {
    if (bytes.empty()) return;
    try {
      page = BuildPage(kind, std::move(bytes));
    } catch (const std::exception&) {
      // Memory ran out, or the page outgrew what rows can address: either way it is too large.
      page.reset();
      tooLarge = true;
    }
  });
  if (!result.Ok()) {
    ReportFailure(result);
    return std::nullopt;
  }
  if (tooLarge) {
    window_.SetStatusText(std::string(kStatusFailed));
    window_.MessageDlg(std::string(kTooLargeCaption), TooLargeMessage(host, port));
  }
  return page;
}

std::unique_ptr<TMemoryStream> TBrowser::RetrieveBinary(const std::string& host, int32_t port,
                                                        std::string_view request) {
  auto stream = std::make_unique<TMemoryStream>();
  TFetchResult result = RunRequest(host, port, request, stream->Bytes());
  if (result.Ok()) return stream;
  ReportFailure(result);
  return nullptr;
}
