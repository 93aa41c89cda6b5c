// The request step of navigation: one exchange, with the user told about its failure.
#include "nav/browser.h"

#include <exception>

#include "model/file_write.h"

namespace {

// Rounded up to the unit shown.
std::string Size(uint64_t bytes) {
  // Each unit rounds up, so a size never reads smaller than it is. For example, 1536 bytes gives
  // (1536 + 1023) >> 10 = 2, or "2 KiB". KiB is used below 10 MiB and MiB below 10 GiB.
  if (bytes >= (uint64_t{10} << 30)) return std::to_string((bytes + (1 << 30) - 1) >> 30) + " GiB";
  if (bytes >= (uint64_t{10} << 20)) return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB";
  return std::to_string((bytes + 1023) >> 10) + " KiB";
}

}  // namespace

std::string TooLargeMessage(const std::string& host, int32_t port, uint64_t cost, uint64_t budget) {
  std::string message = "The page from " + host + ":" +
                        std::to_string(static_cast<uint16_t>(port)) + " is too large to show: ";
  if (cost == 0) return message + "there is not enough memory to build it.";
  return message + "its rows would need " + Size(cost) + ", more than the " + Size(budget) +
         " a page may take.";
}

// A stop by the user only sets the status; any other failure sets the failed status and opens a
// dialog with the transport's message.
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
                                  std::string& answer, const TAnswerUse& use) {
  // Sets requesting_ for the whole call and clears it on return or on an exception, so navigation
  // asked for from the window's event loop meanwhile is ignored.
  struct TRequesting {
    bool& Flag;
    explicit TRequesting(bool& flag) : Flag(flag) { Flag = true; }
    ~TRequesting() { Flag = false; }
  } requesting(requesting_);
  return requests_.RunRequest(host, port, request, answer, use);
}

std::optional<std::string> TBrowser::Retrieve(const std::string& host, int32_t port,
                                              std::string_view request) {
  std::string answer;
  TFetchResult result = RunRequest(host, port, request, answer);
  if (result.Ok()) return answer;
  ReportFailure(result);
  return std::nullopt;
}

std::optional<TPage> TBrowser::RetrievePage(const std::string& host, int32_t port,
                                            std::string_view request, TPageKind kind) {
  std::string answer;
  std::optional<TPage> page;
  std::optional<std::string> tooLarge;
  const uint64_t budget = settings_.PageBudget ? settings_.PageBudget : DefaultPageBudget();
  TAnswerUse use;
  // Runs where the request ran, only after success. The references it captures stay valid because
  // RunRequest returns only once the request has ended. An empty answer leaves page empty, so
  // nothing is shown and no message is given.
  use.Then = [&](std::string& bytes) {
    if (bytes.empty()) return;
    try {
      page = BuildPage(kind, std::move(bytes), budget);
    } catch (const TPageTooLarge& error) {
      // TPageTooLarge is caught ahead of the general handler so that its cost and budget reach the
      // message.
      tooLarge = TooLargeMessage(host, port, error.Cost, error.Budget);
    } catch (const std::exception&) {
      // Memory ran out, or the page outgrew what rows can address: either way it is too large.
      page.reset();
      tooLarge = TooLargeMessage(host, port);
    }
  };
  TFetchResult result = RunRequest(host, port, request, answer, use);
  if (!result.Ok()) {
    ReportFailure(result);
    return std::nullopt;
  }
  // The dialog opens on the caller's side once the request has ended. page is empty then, so the
  // navigation ends without showing anything new.
  if (tooLarge) {
    window_.SetStatusText(std::string(kStatusFailed));
    window_.MessageDlg(std::string(kTooLargeCaption), *tooLarge);
  }
  return page;
}

std::unique_ptr<TSpoolFile> TBrowser::RetrieveBinary(const std::string& host, int32_t port,
                                                     std::string_view request) {
  std::unique_ptr<TSpoolFile> file;
  try {
    // Creating the temporary file can throw TFileError; it is reported as a failed fetch, with its
    // text in the dialog.
    file = std::make_unique<TSpoolFile>();
  } catch (const TFileError& error) {
    ReportFailure({TFetchStatus::Failed, error.what()});
    return nullptr;
  }
  std::string answer;  // stays empty: the bytes go to the file
  TAnswerUse use;
  // The raw pointer stays valid because file keeps the spool until RunRequest has returned.
  use.Spool = [spool = file.get()](std::string_view chunk) { spool->Write(chunk); };
  TFetchResult result = RunRequest(host, port, request, answer, use);
  if (result.Ok()) return file;
  ReportFailure(result);
  return nullptr;
}
