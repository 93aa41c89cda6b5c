// Gopher and Spartan navigation: fetch, put the answer to use, show where we are.
#include <string>

#include "model/file_write.h"
#include "nav/address.h"
#include "nav/browser.h"
#include "nav/download_name.h"

void TBrowser::ShowLocation(std::string_view protocol, int32_t defaultPort) {
  FCurrentProtocol = std::string(protocol);
  // The selector is joined as it is: no "/" is added and no item type is put in front.
  std::string address = FCurrentProtocol + "://" + FCurrentHost;
  if (FCurrentPort != defaultPort) address.append(":").append(std::to_string(FCurrentPort));
  address += FCurrentSelector;
  window_.ShowAddress(address);
  window_.SetStatusText(std::string(kStatusLoaded));
}

void TBrowser::SetLocation(std::string host, int32_t port, std::string selector) {
  FCurrentHost = std::move(host);
  FCurrentPort = port;
  FCurrentSelector = std::move(selector);
}

std::optional<TPage> TBrowser::OpenPage(const std::string& host, int32_t port,
                                        std::string_view request, TPageKind kind, bool addHistory) {
  // Pushed first, so that the entry holds the page on show while the new one is fetched.
  if (addHistory) AddHistory();
  std::optional<TPage> page = RetrievePage(host, port, request, kind);
  if (!page && addHistory) RemoveHistory();
  return page;
}

void TBrowser::GotoGopherURL(TElementType kind, std::string host, int32_t port,
                             std::string selector, bool addHistory) {
  if (requesting_) return;
  switch (kind) {
    case etText:
    case etMenu: {
      const bool menu = kind == etMenu;
      std::optional<TPage> page = OpenPage(
          host, port, selector, menu ? TPageKind::GopherMenu : TPageKind::GopherText, addHistory);
      if (!page) return;
      // A menu records where it is before its rows are shown, a text page after them. A text
      // page leaves the source of the last menu: that is what Save page writes.
      if (menu) {
        SetLocation(std::move(host), port, std::move(selector));
        FPageSource = std::move(page->Source);
      }
      ShowRows(std::move(page->Rows));
      if (!menu) SetLocation(std::move(host), port, std::move(selector));
      FCurrentType = kind;
      break;
    }
    case etBinary:
    case etImage: {
      // Downloads never touch the history, whatever the caller asked.
      std::unique_ptr<TSpoolFile> stream = RetrieveBinary(host, port, selector);
      if (!stream) return;
      SetLocation(std::move(host), port, std::move(selector));
      FCurrentType = kind;
      std::optional<std::string> path = window_.AskFileToWrite(SafeDownloadName(FCurrentSelector));
      // A TFileError leaves here, before the address and status are written.
      if (path) stream->SaveToFile(*path);
      break;
    }
    default:
      return;
  }
  ShowLocation("gopher", kGopherDefaultPort);
}

void TBrowser::GotoSpartanURL(std::string host, int32_t port, std::string path, bool addHistory) {
  if (requesting_) return;
  const std::string request = host + " " + path + " 0";
  std::optional<TPage> page = OpenPage(host, port, request, TPageKind::Spartan, addHistory);
  if (!page) return;
  FPageSource = std::move(page->Source);
  ShowRows(std::move(page->Rows));
  SetLocation(std::move(host), port, std::move(path));
  ShowLocation("spartan", kSpartanDefaultPort);
}
