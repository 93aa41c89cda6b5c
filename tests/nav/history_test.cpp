// The back history walked against loopback sites.
#include <gtest/gtest.h>

#include <string>

#include "fake_transport.h"
#include "fake_window.h"
#include "model/file_write.h"
#include "nav/browser.h"
#include "tests/support/page_snapshot.h"
#include "tests/support/site.h"

using namespace tolvane::model;
using namespace tolvane::nav;

namespace {

// The loopback site's host: every menu row below names it, and each browser is built with it as
// both of its hosts, so following a row reaches the same local site.
const std::string kLocal = TSite::Host();

// Each line gets a CR LF and the menu ends with the "." line, so Menu({"iGuide"}) is
// "iGuide\r\n.\r\n".
std::string Menu(const std::vector<std::string>& lines) {
  std::string menu;
  for (const std::string& line : lines) menu += line + "\r\n";
  return menu + ".\r\n";
}

// A menu of `count` info rows, with a text item at row `textRow`.
std::string LongMenu(int count, int textRow, uint16_t port) {
  // With a textRow outside 0 to count-1, as the tests' -1, every row is an info row; LongMenu(60,
  // 41, port) gives "Row 0" to "Row 59" except row 41, which leads to /readme on `port`.
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    if (i == textRow)
      lines.push_back("0Read me\t/readme\t" + kLocal + "\t" + std::to_string(port));
    else
      lines.push_back("iRow " + std::to_string(i));
  }
  return Menu(lines);
}

// Browser is declared after Window and Net because members are built in declaration order and its
// initializer takes those two.
struct TWalk {
  TSite Site;
  TFakeWindow Window;
  TFakeTransport Net;
  TBrowser Browser{Window, Net, {kLocal, kLocal}};

  TWalk() {
    const std::string p = std::to_string(Site.Port());
    // The empty selector and "/" get menus whose first rows differ ("Home" and "Slash home"), so a
    // test can tell which root was fetched; the rows of both carry the site's own port.
    Site.Set("", Menu({"iHome", "1Docs\t/docs\t" + kLocal + "\t" + p,
                       "9Archive\t/pub/file.zip\t" + kLocal + "\t" + p}));
    Site.Set("/", Menu({"iSlash home", "1Docs\t/docs\t" + kLocal + "\t" + p,
                        "9Archive\t/pub/file.zip\t" + kLocal + "\t" + p}));
    Site.Set("/docs", Menu({"iGuide"}));
    Site.Set("/readme", "Hello\r\n");
    Site.Set("/pub/file.zip", "zip bytes");
    // Start-up and Home ask for port 70; the map sends those requests to the site while the
    // recorded request keeps 70.
    Net.PortMap[70] = Site.Port();
  }
  // As a user does it: the address field is written first, then Go reads it.
  void Type(const std::string& address) {
    Window.Address = address;
    Browser.GoToTypedAddress();
  }
  // Valid only once the site has had at least one request; back() on an empty list is undefined.
  std::string LastRequest() const { return Site.Requests().back(); }
};

TEST(History, ThreeGoPressesNeedThreeBacksBeforeThePageBefore) {
  TWalk walk;
  walk.Browser.FormShow();
  // Start-up showed the root from port 70 with no entry; each of the four Go presses records the
  // page it leaves, the root once and then /docs three times, since Go on the page on show still
  // records it.
  walk.Type(walk.Site.Address("/docs"));
  walk.Browser.GoToTypedAddress();
  walk.Browser.GoToTypedAddress();
  walk.Browser.GoToTypedAddress();

  const std::vector<THistory>& history = walk.Browser.History();
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history[0].Selector, "");
  EXPECT_EQ(history[0].Port, 70);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(history[i].Selector, "/docs");
    EXPECT_EQ(history[i].Port, walk.Site.Port());
    EXPECT_EQ(history[i].ElementType, etMenu);
  }

  // Each Back fetches its entry again instead of restoring a kept page, and takes one entry off:
  // four entries become three, then two, then one, all for /docs.
  for (size_t left = 3; left >= 1; --left) {
    size_t requests = walk.Site.Requests().size();
    walk.Browser.GoBack();
    EXPECT_EQ(walk.Site.Requests().size(), requests + 1);
    EXPECT_EQ(walk.LastRequest(), "/docs\r\n");
    EXPECT_EQ(walk.Window.Address, walk.Site.Address("/docs"));
    EXPECT_EQ(walk.Browser.History().size(), left);
  }
  // The last entry is the start-up root: the empty selector goes out as a bare CR LF, and the
  // address shows neither port 70 nor a selector.
  walk.Browser.GoBack();
  EXPECT_EQ(walk.LastRequest(), "\r\n");
  EXPECT_EQ(walk.Window.Address, "gopher://" + kLocal);
  EXPECT_EQ(RowTexts(walk.Browser.Elements()).front(), "Home");
  EXPECT_TRUE(walk.Browser.History().empty());

  // An empty history: Back does nothing at all.
  walk.Window.Log.clear();
  // Net.Requests counts every request, mapped or not, so an unchanged count and an empty log show
  // that Back neither fetched nor touched the window.
  size_t requests = walk.Net.Requests.size();
  walk.Browser.GoBack();
  walk.Browser.GoBack();
  EXPECT_EQ(walk.Net.Requests.size(), requests);
  EXPECT_TRUE(walk.Window.Log.empty());
}

TEST(History, BackRestoresTheScrollPositionAsFarAsThePageReaches) {
  struct TCase {
    int RowsOnReturn;
    int64_t Expected;
  };
  // Position 40 is stored with the entry and applied on return against the rows the page has then:
  // 60 rows keep 40, 10 rows give 10, no rows give 0.
  for (TCase c : {TCase{60, 40}, TCase{10, 10}, TCase{0, 0}}) {
    SCOPED_TRACE(c.RowsOnReturn);
    TWalk walk;
    walk.Site.Set("/long", LongMenu(60, 41, walk.Site.Port()));
    walk.Type(walk.Site.Address("/long"));
    // Set directly on the fake, so the browser reads 40 when it records the entry for the page
    // being left.
    walk.Window.Position = 40;
    walk.Browser.FollowRow(41);
    ASSERT_EQ(walk.LastRequest(), "/readme\r\n");
    ASSERT_EQ(walk.Window.Position, 0);
    // The page served on return has a different length and no text row, so the stored position
    // must fit a page that changed.
    walk.Site.Set("/long", LongMenu(c.RowsOnReturn, -1, walk.Site.Port()));

    walk.Browser.GoBack();

    EXPECT_EQ(walk.LastRequest(), "/long\r\n");
    EXPECT_EQ(walk.Browser.Elements().size(), static_cast<size_t>(c.RowsOnReturn));
    EXPECT_EQ(walk.Window.Position, c.Expected);
    // The position is the last call the window gets on return.
    EXPECT_EQ(walk.Window.Log.back(), "position " + std::to_string(c.Expected));
  }
}

TEST(History, BackAfterADownloadFetchesTheDownloadAgain) {
  TWalk walk;
  walk.Browser.FormShow();
  walk.Browser.GoHome();      // the page before: the root with the empty selector
  walk.Browser.FollowRow(2);  // Archive: downloaded, save cancelled, no entry
  // The cancelled download added nothing: the one entry is the start-up root that GoHome left.
  ASSERT_EQ(walk.Browser.History().size(), 1u);
  walk.Browser.FollowRow(1);  // Docs: the entry names the download
  ASSERT_EQ(walk.Browser.History().size(), 2u);
  // The entry names the download, not the menu whose rows are on show: the download became the
  // current location although its bytes never replaced the rows.
  const THistory entry = walk.Browser.History().back();
  EXPECT_EQ(entry.Selector, "/pub/file.zip");
  EXPECT_EQ(entry.ElementType, etBinary);

  walk.Browser.GoBack();

  EXPECT_EQ(walk.LastRequest(), "/pub/file.zip\r\n");
  // Back fetches the download again and opens the save dialog a second time; the Guide rows stay
  // because a download replaces no rows.
  EXPECT_EQ(walk.Window.SaveSuggestions, (std::vector<std::string>{"file.zip", "file.zip"}));
  EXPECT_EQ(RowTexts(walk.Browser.Elements()), std::vector<std::string>{"Guide"});
  EXPECT_EQ(walk.Window.Address, walk.Site.Address("/pub/file.zip"));
  ASSERT_EQ(walk.Browser.History().size(), 1u);

  walk.Browser.GoBack();
  // The remaining entry is the start-up root, fetched with the empty selector rather than the "/"
  // that GoHome asked for.
  EXPECT_EQ(walk.LastRequest(), "\r\n");
  EXPECT_EQ(RowTexts(walk.Browser.Elements()).front(), "Home");
  EXPECT_TRUE(walk.Browser.History().empty());
}

TEST(History, BackToADownloadThatCannotBeWrittenKeepsTheEntry) {
  TWalk walk;
  walk.Browser.FormShow();
  // Row 2 of the start-up root is Archive; the download records nothing, so the click on Docs
  // records the download as the only entry.
  walk.Browser.FollowRow(2);
  walk.Browser.FollowRow(1);
  ASSERT_EQ(walk.Browser.History().size(), 1u);
  walk.Window.Position = 0;
  // A file in a folder that does not exist, so writing the fetched download fails.
  walk.Window.SaveAnswer = testing::TempDir() + "no-such-folder-for-tolvane/file.zip";

  EXPECT_THROW(walk.Browser.GoBack(), TFileError);

  // The error ends the command: the entry is not dropped, so Back can try again.
  EXPECT_EQ(walk.Browser.History().size(), 1u);
  EXPECT_EQ(walk.Window.Status, "Request loaded successfully.");  // from the click on Docs
}

// Once the first navigation after a failed start-up recorded the empty location, and Back then
// failed on it ("Host name resolution for "" failed."); now it records nothing and Back does
// what it does on an empty history.
TEST(History, AfterAFailedStartUpNoEntryIsRecordedForTheLocationThatNeverShowed) {
  TWalk walk;
  // Port 70 now refuses, so start-up fails before any page is shown.
  walk.Net.PortMap[70] = RefusedLoopbackPort();
  walk.Browser.FormShow();
  ASSERT_EQ(walk.Window.Dialogs.size(), 1u);
  EXPECT_EQ(walk.Window.Status, "Request failed!");
  EXPECT_TRUE(walk.Browser.Elements().empty());

  // A navigation that fails, then one that shows a page: neither records an entry.
  walk.Type(walk.Site.Address("/missing"));
  // The first page shown after the failed start-up: the location it replaced was never shown, so
  // no entry is made.
  walk.Type(walk.Site.Address("/docs"));
  ASSERT_EQ(RowTexts(walk.Browser.Elements()), std::vector<std::string>{"Guide"});
  EXPECT_TRUE(walk.Browser.History().empty());

  walk.Window.Log.clear();
  const size_t requests = walk.Net.Requests.size();
  walk.Browser.GoBack();

  // Back on the empty history: no request, no window call, and the only dialog is still the one
  // from start-up.
  EXPECT_EQ(walk.Net.Requests.size(), requests);
  EXPECT_TRUE(walk.Window.Log.empty());
  EXPECT_EQ(walk.Window.Dialogs.size(), 1u);
  EXPECT_EQ(walk.Window.Address, walk.Site.Address("/docs"));

  // From the first page shown on, entries are recorded as ever.
  walk.Type(walk.Site.Address("/readme"));
  ASSERT_EQ(walk.Browser.History().size(), 1u);
  EXPECT_EQ(walk.Browser.History()[0].Selector, "/docs");
  // The entry keeps the site's real port, the one the typed address named.
  EXPECT_EQ(walk.Browser.History()[0].Port, walk.Site.Port());
  walk.Browser.GoBack();
  EXPECT_EQ(walk.LastRequest(), "/docs\r\n");
  EXPECT_EQ(RowTexts(walk.Browser.Elements()), std::vector<std::string>{"Guide"});
  EXPECT_TRUE(walk.Browser.History().empty());
}

TEST(History, AWindowThatNeverShowedAPageRecordsNoEntry) {
  struct TCase {
    const char* Name;
    bool StartUp;  // FormShow first, with the home server away
  };
  // Whether FormShow never ran or failed, the window has shown no page when Home is refused.
  for (TCase c : {TCase{"no start-up yet", false}, TCase{"start-up failed", true}}) {
    SCOPED_TRACE(c.Name);
    TWalk walk;
    walk.Net.PortMap[70] = RefusedLoopbackPort();
    if (c.StartUp) walk.Browser.FormShow();
    walk.Browser.GoHome();  // refused
    walk.Type(walk.Site.Address("/docs"));
    EXPECT_TRUE(walk.Browser.History().empty());
    // Leaving /docs, the first page shown, records it; nothing earlier appears.
    walk.Type(walk.Site.Address("/"));
    ASSERT_EQ(walk.Browser.History().size(), 1u);
    EXPECT_EQ(walk.Browser.History()[0].Selector, "/docs");
  }
}

TEST(History, BackOnAnUnreachableServerKeepsThePageAndAppliesThePosition) {
  TWalk walk;
  walk.Browser.FormShow();  // a page on show, whose entry stays below the others
  TSite gone;
  gone.Set("/menu", LongMenu(8, -1, gone.Port()));
  walk.Site.Set("/five", LongMenu(5, -1, walk.Site.Port()));
  // The gone site's menu is left at position 7 when /five is typed, so its entry carries 7 and
  // that site's port.
  walk.Type(gone.Address("/menu"));
  walk.Window.Position = 7;
  walk.Type(walk.Site.Address("/five"));
  walk.Window.Position = 1;
  const std::string unreachable = std::to_string(gone.Port());
  // Shut closes the gone site, so the Back fetch fails to connect on the port kept before.
  gone.Shut();
  walk.Window.Log.clear();

  walk.Browser.GoBack();

  EXPECT_EQ(walk.Window.Dialogs.back().Message,
            "Failed to get data: Connect to " + kLocal + ":" + unreachable + " failed.");
  EXPECT_EQ(walk.Window.Status, "Request failed!");
  EXPECT_EQ(walk.Browser.Elements().size(), 5u);
  EXPECT_EQ(walk.Window.Address, walk.Site.Address("/five"));
  // Position 7 stored, clamped into the five rows on show.
  EXPECT_EQ(walk.Window.Position, 5);
  // No address, row or max calls: the page on show stays, and only the stored position is applied
  // to it.
  EXPECT_EQ(walk.Window.Log, (std::vector<std::string>{"status Request failed!",
                                                       "dialog Failed to get data", "position 5"}));
  // Two entries before Back and one after: a failed fetch uses up its entry, unlike the file error
  // in the test above, which keeps it.
  EXPECT_EQ(walk.Browser.History().size(), 1u);
}

TEST(History, BackToAnEntryLeftFromASpartanPageReturnsThroughSpartan) {
  TWalk walk;
  // A Spartan request line is host, path and 0 separated by spaces; the site is keyed on that
  // line, and its answer starts with the status line.
  const std::string spartanLine = kLocal + " /s 0";
  walk.Site.Set(spartanLine, "2 text/gemini\r\none\r\ntwo\r\nthree\r\n");
  const std::string spartanAddress =
      "spartan://" + kLocal + ":" + std::to_string(walk.Site.Port()) + "/s";
  walk.Type(spartanAddress);
  // Position 2 is stored with the Spartan entry when /docs is typed.
  walk.Window.Position = 2;
  walk.Type(walk.Site.Address("/docs"));
  // The Spartan page is the first page shown: only it has an entry.
  ASSERT_EQ(walk.Browser.History().size(), 1u);
  EXPECT_EQ(walk.Browser.History()[0].Protocol, TProtocol::Spartan);
  EXPECT_EQ(walk.Browser.History()[0].ElementType, etText);

  walk.Browser.GoBack();

  // The entry's protocol decides the form of the request: Back sends the Spartan line again, not a
  // Gopher selector.
  EXPECT_EQ(walk.LastRequest(), spartanLine + "\r\n");
  EXPECT_EQ(RowTexts(walk.Browser.Elements()),
            (std::vector<std::string>{"2 text/gemini", "one", "two", "three", "", ""}));
  EXPECT_EQ(walk.Browser.CurrentProtocol(), TProtocol::Spartan);
  EXPECT_EQ(walk.Browser.CurrentType(), etMenu);  // from the Gopher menu, untouched
  EXPECT_EQ(walk.Window.Address, spartanAddress);
  // The stored position 2 is applied to the six rows returned.
  EXPECT_EQ(walk.Window.Position, 2);
  EXPECT_TRUE(walk.Browser.History().empty());
}

TEST(History, ReloadFailuresAndBackNeverLeaveAnEntry) {
  TWalk walk;
  walk.Browser.FormShow();
  walk.Window.Address = walk.Site.Address("/docs");
  // Reload fetches what the address field names, here /docs while the root is on show, and records
  // no entry either time.
  walk.Browser.Reload();
  walk.Browser.Reload();
  EXPECT_TRUE(walk.Browser.History().empty());
  EXPECT_EQ(walk.LastRequest(), "/docs\r\n");

  walk.Type(walk.Site.Address("/missing"));  // closed without an answer
  walk.Type("gopher://" + kLocal + ":" + std::to_string(RefusedLoopbackPort()) + "/");
  // Both failures leave the history empty although /docs is on show: a failed load records
  // nothing.
  EXPECT_TRUE(walk.Browser.History().empty());

  walk.Type(walk.Site.Address("/readme"));
  // Leaving /docs for /readme records /docs, and one Back uses it up.
  ASSERT_EQ(walk.Browser.History().size(), 1u);
  walk.Browser.GoBack();
  EXPECT_TRUE(walk.Browser.History().empty());
}

}  // namespace
