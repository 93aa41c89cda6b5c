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

void TBrowser::GotoGopherURL(TElementType kind, std::string host, int32_t port,
                             std::string selector, bool addHistory) {
  if (requesting_) return;
  switch (kind) {
    case etText: {
      if (addHistory) AddHistory();
      std::optional<TPage> page = RetrievePage(host, port, selector, TPageKind::GopherText);
      if (!page) {
        if (addHistory) RemoveHistory();
        return;
      }
      ShowRows(std::move(page->Rows));
      FCurrentHost = std::move(host);
      FCurrentPort = port;
      FCurrentSelector = std::move(selector);
      FCurrentType = etText;
      break;
    }
    case etMenu: {
      if (addHistory) AddHistory();
      std::optional<TPage> page = RetrievePage(host, port, selector, TPageKind::GopherMenu);
      if (!page) {
        if (addHistory) RemoveHistory();
        return;
      }
      FCurrentHost = std::move(host);
      FCurrentPort = port;
      FCurrentSelector = std::move(selector);
      FCurrentType = etMenu;
      // Built with the fetch; swapped in whole, the page source first as before.
      FPageSource = std::move(page->Source);
      ShowRows(std::move(page->Rows));
      break;
    }
    case etBinary:
    case etImage: {
      // Downloads never touch the history, whatever the caller asked.
      std::unique_ptr<TSpoolFile> stream = RetrieveBinary(host, port, selector);
      if (!stream) return;
      FCurrentHost = std::move(host);
      FCurrentPort = port;
      FCurrentSelector = std::move(selector);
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
  if (addHistory) AddHistory();
  std::string request = host + " " + path + " 0";
  std::optional<TPage> page = RetrievePage(host, port, request, TPageKind::Spartan);
  if (!page) {
    if (addHistory) RemoveHistory();
    return;
  }
  FPageSource = std::move(page->Source);
  ShowRows(std::move(page->Rows));
  FCurrentHost = std::move(host);
  FCurrentPort = port;
  FCurrentSelector = std::move(path);
  ShowLocation("spartan", kSpartanDefaultPort);
}
