#include "nav/browser.h"

#include "nav/address.h"
#include "nav/row_target.h"
#include "nav/text_helpers.h"
#include "nav/web_link.h"

TBrowser::TBrowser(TWindowSeam& window, TRequestSeam& requests, TBrowserSettings settings)
    : window_(window), requests_(requests), settings_(std::move(settings)) {}

void TBrowser::FormShow() {
  if (requesting_) return;
  FPageSource.Clear();
  FCurrentHost.clear();
  FCurrentSelector.clear();
  FCurrentPort = 0;
  FHistory.clear();
  GotoGopherURL(etMenu, settings_.HomeHost, kGopherDefaultPort, "", false);
}

bool TBrowser::Go(std::string_view address, bool addHistory) {
  if (requesting_) return false;
  TAddressTarget target = ResolveAddress(address);
  switch (target.Kind) {
    case TNavigationKind::Gopher:
      GotoGopherURL(etMenu, std::move(target.Host), target.Port, std::move(target.Selector),
                    addHistory);
      return true;
    case TNavigationKind::Spartan:
      GotoSpartanURL(std::move(target.Host), target.Port, std::move(target.Selector), addHistory);
      return true;
    case TNavigationKind::Refused:
      break;
  }
  window_.MessageDlg(std::string(kRefusedCaption), std::string(kRefusedMessage));
  return false;
}

void TBrowser::GoToTypedAddress() {
  Go(window_.AddressText(), true);
}

void TBrowser::Reload() {
  Go(window_.AddressText(), false);
}

void TBrowser::GoHome() {
  Go("gopher://" + settings_.HomeHost + "/", true);
}

void TBrowser::GoToBookmark() {
  Go("gopher://" + settings_.BookmarkHost + "/", true);
}

void TBrowser::SavePage() {
  std::string name = FCurrentProtocol == "spartan" ? "export.gmi" : "export.txt";
  std::optional<std::string> path = window_.AskFileToWrite(name);
  if (!path) return;
  FPageSource.SaveToFile(*path);
}

void TBrowser::FollowRow(int64_t row) {
  if (requesting_) return;
  if (row < 0 || static_cast<uint64_t>(row) >= FElements.size()) return;
  const TElement element = FElements[static_cast<size_t>(row)];
  switch (element.ElementType) {
    case etText:
    case etMenu:
    case etBinary:
    case etImage: {
      // Copies: the rows the fields point into are replaced by the navigation.
      std::optional<TGopherTarget> target = GopherRowTarget(element, FCurrentHost, FCurrentPort);
      if (!target) return;
      GotoGopherURL(element.ElementType, std::move(target->Host), target->Port,
                    std::move(target->Selector), true);
      return;
    }
    case etHtml:
      if (element.Fields.size() < 2) return;
      if (auto address = WebLinkAddress(element.Fields[1])) window_.OpenURL(*address);
      return;
    default:
      return;
  }
}
