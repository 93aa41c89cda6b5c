// The browser without its window: commands, Gopher and Spartan navigation, the back history,
// and the request step with the user told about its failure.
#include "nav/browser.h"

#include <atomic>
#include <utility>
#include <variant>

#include "model/arriving_page.h"
#include "model/file_write.h"
#include "model/flag_scope.h"
#include "model/free_away.h"
#include "model/row_kinds.h"
#include "model/spool_file.h"
#include "nav/address.h"
#include "nav/download_name.h"
#include "nav/row_target.h"
#include "nav/size_text.h"

namespace tolvane::nav {

namespace {

// A Gopher server's root menu on its own port, as the address field writes it.
std::string RootMenuAddress(std::string_view host) {
  return JoinAddress(TProtocol::Gopher, host, ProtocolFacts(TProtocol::Gopher).DefaultPort, "/");
}

}  // namespace

std::string TooLargeMessage(const std::string& host, int32_t port, uint64_t cost, uint64_t budget) {
  std::string message = "The page from " + host + ":" + std::to_string(net::ConnectionPort(port)) +
                        " is too large to show: ";
  if (cost == 0) return message + "there is not enough memory to build it.";
  return message + "its rows would need " + SizeText(cost) + ", more than the " + SizeText(budget) +
         " a page may take.";
}

std::string SavedPageStatus(std::string_view sourceAddress, std::string_view path) {
  if (sourceAddress.empty())
    return "Saved an empty file to " + std::string(path) +
           ": no menu or Spartan page has loaded yet.";
  return "Saved the source of " + std::string(sourceAddress) + " to " + std::string(path) + ".";
}

TBrowser::TBrowser(TWindowSeam& window, TRequestSeam& requests, TBrowserSettings settings)
    : window_(window), requests_(requests), settings_(std::move(settings)) {}

void TBrowser::FormShow() {
  if (requesting_) return;
  FPageSource.Clear();
  sourceAddress_.clear();
  FCurrentHost.clear();
  FCurrentSelector.clear();
  FCurrentPort = 0;
  located_ = false;
  FHistory.clear();
  GotoGopherURL(model::etMenu, settings_.HomeHost, ProtocolFacts(TProtocol::Gopher).DefaultPort, "",
                false);
}

bool TBrowser::Go(std::string_view address, bool addHistory) {
  if (requesting_) return false;
  TAddressTarget target = ResolveAddress(address);
  if (!target.Protocol) {
    window_.MessageDlg(std::string(kRefusedCaption), std::string(kRefusedMessage));
    return false;
  }
  switch (*target.Protocol) {
    case TProtocol::Gopher:
      GotoGopherURL(model::etMenu, std::move(target.Host), target.Port, std::move(target.Selector),
                    addHistory);
      break;
    case TProtocol::Spartan:
      GotoSpartanURL(std::move(target.Host), target.Port, std::move(target.Selector), addHistory);
      break;
  }
  return true;
}

void TBrowser::GoToTypedAddress() {
  Go(window_.AddressText(), true);
}

void TBrowser::Reload() {
  Go(window_.AddressText(), false);
}

std::string TBrowser::HomeAddress() const {
  return RootMenuAddress(settings_.HomeHost);
}

void TBrowser::GoHome() {
  Go(HomeAddress(), true);
}

void TBrowser::GoToBookmark() {
  Go(RootMenuAddress(settings_.BookmarkHost), true);
}

void TBrowser::SavePage() {
  if (requesting_) return;
  std::optional<std::string> path =
      window_.AskFileToWrite(std::string(ProtocolFacts(FCurrentProtocol).SavedPageName));
  if (!path) return;
  if (SaveFile(*path, [&](const model::TWriteControl& control) {
        FPageSource.SaveToFile(*path, control);
      }))
    window_.SetStatusText(SavedPageStatus(sourceAddress_, *path));
}

void TBrowser::FollowRow(int64_t row) {
  if (requesting_) return;
  const std::optional<model::TElement> found = FElements.At(row);
  if (!found) return;
  // Copies, as the navigation replaces the rows that the fields point into.
  std::optional<TRowDestination> destination = RowDestination(*found, FCurrentHost, FCurrentPort);
  if (!destination) return;
  if (auto* gopher = std::get_if<TGopherTarget>(&*destination))
    GotoGopherURL(found->ElementType, std::move(gopher->Host), gopher->Port,
                  std::move(gopher->Selector), true);
  else
    window_.OpenURL(std::get<TWebTarget>(*destination).Address);
}

void TBrowser::GoBack() {
  if (requesting_ || FHistory.empty()) return;
  // A copy: the entry's strings must outlive the navigation that they start.
  THistory entry = FHistory.back();
  // An entry left from a Spartan page goes back to that page, not to its path sent as a Gopher
  // selector to the Spartan port.
  switch (entry.Protocol) {
    case TProtocol::Gopher:
      GotoGopherURL(entry.ElementType, entry.Host, entry.Port, entry.Selector, false);
      break;
    case TProtocol::Spartan:
      GotoSpartanURL(entry.Host, entry.Port, entry.Selector, false);
      break;
  }
  // After the refresh, which scrolled to the top: the content view picks its current row from
  // this position in a call that it queued at the refresh (TContentView::PageRefreshed).
  window_.SetScrollPosition(entry.ScrollPosition);
  RemoveHistory();
}

// Navigation: fetch, put the answer to use, show where we are.

void TBrowser::GotoGopherURL(model::TElementType kind, std::string host, int32_t port,
                             std::string selector, bool addHistory) {
  if (requesting_) return;
  std::string status(kStatusLoaded);
  switch (model::RowKind(kind).Follow) {
    case model::TFollow::ShowPage: {
      const bool menu = kind == model::etMenu;
      std::optional<model::TPage> page = OpenPage(
          host, port, selector, menu ? model::TPageKind::GopherMenu : model::TPageKind::GopherText,
          addHistory, status);
      if (!page) return;
      // A menu records where it is before its rows are shown, a text page after them. A text
      // page leaves the source of the last menu: that is what Save page writes.
      if (menu) {
        SetLocation(std::move(host), port, std::move(selector));
        model::FreeAway(std::exchange(FPageSource, std::move(page->Source)));
        sourceAddress_ =
            JoinAddress(TProtocol::Gopher, FCurrentHost, FCurrentPort, FCurrentSelector);
      }
      ShowRows(std::move(page->Rows));
      if (!menu) SetLocation(std::move(host), port, std::move(selector));
      FCurrentType = kind;
      break;
    }
    case model::TFollow::Download:
      // Downloads never touch the history, whatever the caller asked.
      if (!DownloadItem(kind, std::move(host), port, std::move(selector))) return;
      break;
    case model::TFollow::WebLink:
    case model::TFollow::Nothing:
      return;
  }
  FCurrentProtocol = TProtocol::Gopher;
  ShowLocation(status);
}

bool TBrowser::DownloadItem(model::TElementType kind, std::string host, int32_t port,
                            std::string selector) {
  std::unique_ptr<model::TSpoolFile> stream = RetrieveBinary(host, port, selector);
  if (!stream) return false;
  SetLocation(std::move(host), port, std::move(selector));
  FCurrentType = kind;
  std::optional<std::string> path = window_.AskFileToWrite(SafeDownloadName(FCurrentSelector));
  // A TFileError leaves here, before the address and status are written; a stop too.
  return !path || SaveFile(*path, [&](const model::TWriteControl& control) {
    stream->SaveToFile(*path, control);
  });
}

void TBrowser::GotoSpartanURL(std::string host, int32_t port, std::string path, bool addHistory) {
  if (requesting_) return;
  const std::string request = host + " " + path + " 0";
  std::string status;
  std::optional<model::TPage> page =
      OpenPage(host, port, request, model::TPageKind::Spartan, addHistory, status);
  if (!page) return;
  model::FreeAway(std::exchange(FPageSource, std::move(page->Source)));
  ShowRows(std::move(page->Rows));
  SetLocation(std::move(host), port, std::move(path));
  sourceAddress_ = JoinAddress(TProtocol::Spartan, FCurrentHost, FCurrentPort, FCurrentSelector);
  FCurrentProtocol = TProtocol::Spartan;
  ShowLocation(status);
}

std::optional<model::TPage> TBrowser::OpenPage(const std::string& host, int32_t port,
                                               std::string_view request, model::TPageKind kind,
                                               bool addHistory, std::string& status) {
  // Pushed first, so that the entry holds the page on show while the new one is fetched.
  const bool pushed = addHistory && AddHistory();
  std::optional<model::TPage> page = RetrievePage(host, port, request, kind, status);
  if (!page && pushed) RemoveHistory();
  return page;
}

void TBrowser::SetLocation(std::string host, int32_t port, std::string selector) {
  FCurrentHost = std::move(host);
  FCurrentPort = net::ConnectionPort(port);
  FCurrentSelector = std::move(selector);
  located_ = true;
}

void TBrowser::ShowLocation(std::string_view status) {
  window_.ShowAddress(JoinAddress(FCurrentProtocol, FCurrentHost, FCurrentPort, FCurrentSelector));
  window_.SetStatusText(std::string(status));
}

void TBrowser::ShowRows(model::TElementList&& rows) {
  // The page on show goes away from the window's thread; only the swap happens here. Swapped in
  // place: the window's views keep their reference to FElements and learn of the new rows from
  // the refresh.
  model::FreeAway(std::exchange(FElements, std::move(rows)));
  RefreshPage();
}

void TBrowser::RefreshPage() {
  // Position first, so that the new Max never clamps an old position.
  window_.SetScrollPosition(0);
  window_.SetScrollMax(static_cast<int64_t>(FElements.size()));
  window_.FitView();
  window_.RepaintView();
}

// The back history: one entry pushed before each remembered navigation, popped by Back.

bool TBrowser::AddHistory() {
  // Before the first load (or after a failed start-up) there is no page to go back to.
  if (!located_) return false;
  FHistory.push_back({FCurrentHost, FCurrentPort, FCurrentSelector, window_.ScrollPosition(),
                      FCurrentType, FCurrentProtocol});
  return true;
}

void TBrowser::RemoveHistory() {
  if (!FHistory.empty()) FHistory.pop_back();
}

// The request step: one exchange, with the user told about its failure.

net::TFetchResult TBrowser::RequestBlockingNavigation(const std::string& host, int32_t port,
                                                      std::string_view request, std::string& answer,
                                                      const TAnswerUse& use) {
  model::TFlagScope requesting(requesting_);
  return requests_.RunRequest(host, port, request, answer, use);
}

std::optional<model::TPage> TBrowser::RetrievePage(const std::string& host, int32_t port,
                                                   std::string_view request, model::TPageKind kind,
                                                   std::string& status) {
  std::string answer;
  const uint64_t budget = settings_.PageBudget ? settings_.PageBudget : model::DefaultPageBudget();
  // Built where the request runs, chunk by chunk, so that little is left once the answer is in.
  model::TArrivingPage arriving(kind, budget);
  TAnswerUse use;
  use.Received = [&](std::string_view soFar, bool settled, const std::atomic<bool>* stop) {
    arriving.Receive(soFar, settled, stop);
  };
  use.Then = [&](std::string& bytes) { arriving.Finish(bytes); };
  use.Finally = [&] { arriving.End(answer); };
  use.RowsBuilt = [&] { return arriving.RowsBuilt(); };
  net::TFetchResult result = RequestBlockingNavigation(host, port, request, answer, use);
  if (!result.Ok()) {
    ReportFailure(result);
    return std::nullopt;
  }
  if (const std::optional<model::TTooLarge>& tooLarge = arriving.TooLarge()) {
    window_.SetStatusText(std::string(kStatusFailed));
    window_.MessageDlg(std::string(kTooLargeCaption),
                       TooLargeMessage(host, port, tooLarge->Cost, tooLarge->Budget));
    return std::nullopt;
  }
  std::optional<model::TPage> page = arriving.TakePage();
  if (result.Cut) {
    // What arrived is shown for what it is; with nothing, the cut is the failure.
    if (!page) ReportFailure({net::TFetchStatus::Failed, result.Message});
    status = std::string(kStatusIncomplete) + result.Message;
  } else {
    status = std::string(kStatusLoaded);
  }
  return page;
}

std::unique_ptr<model::TSpoolFile> TBrowser::RetrieveBinary(const std::string& host, int32_t port,
                                                            std::string_view request) {
  std::unique_ptr<model::TSpoolFile> file;
  try {
    file = std::make_unique<model::TSpoolFile>();
  } catch (const model::TFileError& error) {
    ReportFailure({net::TFetchStatus::Failed, error.what()});
    return nullptr;
  }
  std::string answer;  // stays empty: the bytes go to the file
  TAnswerUse use;
  use.Spool = [spool = file.get()](std::string_view chunk) { spool->Write(chunk); };
  net::TFetchResult result = RequestBlockingNavigation(host, port, request, answer, use);
  // A cut download is not the item: nothing of it is kept.
  if (result.Ok() && result.Cut) result.Status = net::TFetchStatus::Failed;
  if (result.Ok()) return file;
  ReportFailure(result);
  return nullptr;
}

bool TBrowser::SaveFile(const std::string& fileName,
                        const std::function<void(const model::TWriteControl&)>& write) {
  model::TFlagScope requesting(requesting_);
  try {
    requests_.RunSave(fileName, write);
    return true;
  } catch (const model::TWriteStopped&) {
    window_.SetStatusText(std::string(kStatusSaveStopped));
    return false;
  }
}

void TBrowser::ReportFailure(const net::TFetchResult& result) {
  if (result.Status == net::TFetchStatus::Cancelled) {
    // The user stopped it; there is nothing to explain.
    window_.SetStatusText(std::string(kStatusStopped));
    return;
  }
  window_.SetStatusText(std::string(kStatusFailed));
  window_.MessageDlg(std::string(kFailedCaption), std::string(kFailedPrefix) + result.Message);
}

}  // namespace tolvane::nav
