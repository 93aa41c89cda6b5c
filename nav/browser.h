// The browser without its window: the page state, navigation, history and the commands that the
// window forwards. Everything it shows goes through the window seam, every request through the
// request seam.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/elements.h"
#include "model/page.h"
#include "model/page_source.h"
#include "nav/history.h"
#include "nav/protocols.h"
#include "nav/request_seam.h"
#include "nav/window_seam.h"

namespace tolvane::model {
class TSpoolFile;
}

namespace tolvane::nav {

struct TBrowserSettings {
  std::string HomeHost;      // loaded at start-up and by Home, port 70
  std::string BookmarkHost;  // the Go menu's bookmark
  // What building one page may take; 0: DefaultPageBudget().
  uint64_t PageBudget = 0;
};

inline constexpr std::string_view kStatusLoaded = "Request loaded successfully.";
inline constexpr std::string_view kStatusFailed = "Request failed!";
inline constexpr std::string_view kStatusStopped = net::kRequestStopped;
// Followed by why the answer was cut, e.g. "Read from host:70 failed: Connection reset by peer.".
inline constexpr std::string_view kStatusIncomplete = "Page incomplete: ";
inline constexpr std::string_view kFailedCaption = "Failed to get data";
inline constexpr std::string_view kFailedPrefix = "Failed to get data: ";
inline constexpr std::string_view kTooLargeCaption = "Page too large";
inline constexpr std::string_view kStatusSaveStopped =
    "Saving stopped; the file was left as it was.";

// What the status bar says once Save page has written `path`: the address of the menu or Spartan
// page whose source it holds (which need not be the page on show), or that nothing had loaded.
std::string SavedPageStatus(std::string_view sourceAddress, std::string_view path);

// What the user reads when the page from host:port was not built: it would cost `cost` bytes,
// more than `budget`; with no figures, memory ran out while it was built.
std::string TooLargeMessage(const std::string& host, int32_t port, uint64_t cost = 0,
                            uint64_t budget = 0);

class TBrowser {
 public:
  TBrowser(TWindowSeam& window, TRequestSeam& requests, TBrowserSettings settings);

  // Page state, for the window to draw from.
  const std::vector<THistory>& History() const { return FHistory; }
  const model::TElementList& Elements() const { return FElements; }
  const model::TPageSource& PageSource() const { return FPageSource; }
  // Gopher until a Spartan page is shown.
  TProtocol CurrentProtocol() const { return FCurrentProtocol; }
  const std::string& CurrentHost() const { return FCurrentHost; }
  int32_t CurrentPort() const { return FCurrentPort; }
  const std::string& CurrentSelector() const { return FCurrentSelector; }
  model::TElementType CurrentType() const { return FCurrentType; }
  const TBrowserSettings& Settings() const { return settings_; }
  // The home server's root menu, as the address field writes it.
  std::string HomeAddress() const;
  // True while a request runs. The window keeps handling events meanwhile (it waits in a local
  // event loop); navigation asked for in that time is ignored, so one navigation always ends
  // before the next begins and the history is changed by one at a time.
  bool Requesting() const { return requesting_; }

  // Start-up: forgets the location and history, then loads the home server's root menu.
  void FormShow();

  // Commands, each named for what it does; the window maps its widgets' events to them. A
  // TFileError or TConvertError may escape them; the window shows its message.
  // Goes to what the address field holds, remembering the page on show.
  void GoToTypedAddress();
  // Loads the address field's text again, without touching the history.
  void Reload();
  void GoHome();
  void GoToBookmark();
  void GoBack();
  // Writes the last menu or Spartan page's source where the user chooses.
  void SavePage();
  // Follows row `row` as a click on it does; rows that cannot be followed do nothing.
  void FollowRow(int64_t row);

  // Navigation.
  bool Go(std::string_view address, bool addHistory);
  void GotoGopherURL(model::TElementType kind, std::string host, int32_t port, std::string selector,
                     bool addHistory);
  void GotoSpartanURL(std::string host, int32_t port, std::string path, bool addHistory);

 private:
  // Pushes the location being left; false when there is none, as no page has been shown.
  bool AddHistory();
  void RemoveHistory();

  // The bytes go to a temporary file as they arrive.
  std::unique_ptr<model::TSpoolFile> RetrieveBinary(const std::string& host, int32_t port,
                                                    std::string_view request);
  // One request, with the page built from the answer where the request ran (off the window's
  // thread); nothing after a failure (reported here) or an empty answer. `status` gets what the
  // status bar says once the page is shown: the success text, or that the answer was cut.
  std::optional<model::TPage> RetrievePage(const std::string& host, int32_t port,
                                           std::string_view request, model::TPageKind kind,
                                           std::string& status);

  void RefreshPage();
  // Swaps in rows built elsewhere and refreshes.
  void ShowRows(model::TElementList&& rows);
  // Writes the location, in the protocol already set, into the address field and `status` into
  // the status bar.
  void ShowLocation(std::string_view status = kStatusLoaded);
  // Keeps the port as the connection used it, so that the address, Reload and Back name the
  // place the page came from.
  void SetLocation(std::string host, int32_t port, std::string selector);
  // The opening of a page's navigation: the history entry pushed when asked, the page fetched
  // and built, and the entry taken back when that failed.
  std::optional<model::TPage> OpenPage(const std::string& host, int32_t port,
                                       std::string_view request, model::TPageKind kind,
                                       bool addHistory, std::string& status);
  // The download step of GotoGopherURL: the item fetched into a temporary file, the location set,
  // and the file saved where the user chooses. False when the location is not to be shown: the
  // fetch failed or the save was stopped.
  bool DownloadItem(model::TElementType kind, std::string host, int32_t port, std::string selector);
  void ReportFailure(const net::TFetchResult& result);
  // Writes through the request seam, guarded as a request is; false when the user stopped it
  // (said in the status bar). A TFileError leaves here.
  bool SaveFile(const std::string& fileName,
                const std::function<void(const model::TWriteControl&)>& write);
  // One request through the request seam, with Requesting() true while it runs so that
  // navigation asked for meanwhile is ignored.
  net::TFetchResult RequestBlockingNavigation(const std::string& host, int32_t port,
                                              std::string_view request, std::string& answer,
                                              const TAnswerUse& use = {});

  TWindowSeam& window_;
  TRequestSeam& requests_;
  TBrowserSettings settings_;
  bool requesting_ = false;
  // Whether the location fields name a place that was loaded, since start-up.
  bool located_ = false;

  std::vector<THistory> FHistory;
  // The window's content view, main panel and find-in-page search hold this list by reference
  // for the browser's life: ShowRows replaces its contents under them, and the refresh after it
  // tells them so.
  model::TElementList FElements;
  model::TPageSource FPageSource;
  // Where FPageSource came from, as the address field showed it; empty while it is empty.
  std::string sourceAddress_;
  TProtocol FCurrentProtocol = TProtocol::Gopher;
  std::string FCurrentHost;
  int32_t FCurrentPort = 0;
  std::string FCurrentSelector;
  model::TElementType FCurrentType = model::etText;
};

}  // namespace tolvane::nav
