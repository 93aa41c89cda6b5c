// Gopher and Spartan navigation against loopback servers, seen through a recording window.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fake_transport.h"
#include "fake_window.h"
#include "model/file_write.h"
#include "model/text_page.h"
#include "nav/browser.h"
#include "tests/support/page_snapshot.h"
#include "tests/support/read_file.h"
#include "tests/support/site.h"

using namespace tolvane::model;
using namespace tolvane::net;
using namespace tolvane::nav;

namespace {

using TDialog = TFakeWindow::TDialog;

// stat fills `info` and returns 0 when the path exists, whatever kind of file it is; `info` itself
// is not read.
bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// A fresh path in the test's temporary folder; nothing exists there yet.
std::string TempPath(const std::string& name) {
  // The process id keeps runs in separate processes apart; remove deletes a file left by an
  // earlier run and has no effect when there is none.
  std::string path = testing::TempDir() + "tolvane_nav_" + std::to_string(getpid()) + "_" + name;
  std::remove(path.c_str());
  return path;
}

// Copies each line of the page source in order, so tests can compare them as a vector.
std::vector<std::string> Lines(const TPageSource& source) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < source.size(); ++i) lines.emplace_back(source[i]);
  return lines;
}

const std::string kLocal = TSite::Host();
// The length 10 is given because the bytes include NULs, where a plain C string would end; the
// NULs, the CR LF and the high bytes make a download that altered or stopped at any of them
// differ.
const std::string kBinary = std::string("PK\x03\x04\0\0\r\n\xff\xfe", 10) + "tail";

// The home menu of the test site: one item of each followable kind, and more.
std::string HomeMenu() {
  // Rows leading to this host end with an empty port field, which WithRowPort later fills; the
  // info row does not end that way and is left alone. Five rows and the closing line make six
  // source lines.
  return "iWelcome\t\terror.host\t1\r\n" + MenuLine('0', {"Readme", "/readme", kLocal, ""}) +
         MenuLine('1', {"Docs", "/docs", kLocal, ""}) +
         MenuLine('9', {"Archive", "/pub/file.zip", kLocal, ""}) +
         MenuLine('I', {"Picture", "dir\\pic.png", kLocal, ""}) + ".\r\n";
}

// A browser against the test site, seen through a recording window: the site is its home server
// (port 70), and its own port is reachable too.
struct TNavigationRig {
  // The /readme text has a "." line before more text, so the text page ends there; the picture's
  // selector holds a backslash, after which the suggested name is pic.png.
  TSite Site{{{"", HomeMenu()},
              {"/", HomeMenu()},
              {"/readme", "Line one\r\n\tTabbed\r\n.\r\nafter the end\r\n"},
              {"/docs", MenuLine('0', {"Guide", "/docs/guide", kLocal, ""}) + ".\r\n"},
              {"/pub/file.zip", kBinary},
              {"dir\\pic.png", "GIF89a"}}};
  TFakeWindow Window;
  TFakeTransport Net;
  // Declared after Window and Net, which are built first in declaration order and passed to its
  // constructor.
  TBrowser Browser;

  // `pageBudget`: what building one page may take (0: the default).
  explicit TNavigationRig(uint64_t pageBudget = 0)
      : Browser(Window, Net, {kLocal, kLocal, pageBudget}) {
    // Port 70 is sent to the site for start-up and Home, and the rows are pointed at the site's
    // port so that following them connects.
    Net.PortMap[70] = Site.Port();
    LeadMenuRowsTo(Site.Port());
  }
  // The site's menus with their rows naming `port`: the site's real one, or one that refuses.
  void LeadMenuRowsTo(uint16_t port) {
    std::string p = std::to_string(port);
    Site.Set("", WithRowPort(HomeMenu(), p));
    Site.Set("/", WithRowPort(HomeMenu(), p));
    Site.Set("/docs", MenuLine('0', {"Guide", "/docs/guide", kLocal, p}) + ".\r\n");
  }
  // `menu` with `port` written into the empty port field of each row that names this host.
  static std::string WithRowPort(std::string menu, const std::string& port) {
    // Each match is the host, a tab and CR LF, and the replaced length covers all of them, so for
    // host H and port 71 "H\t\r\n" becomes "H\t71\r\n". Moving `at` past the host leaves it on the
    // tab, and the filled field no longer matches.
    for (size_t at = 0; (at = menu.find(kLocal + "\t\r\n", at)) != std::string::npos;)
      menu.replace(at, kLocal.size() + 3, kLocal + "\t" + port + "\r\n"), at += kLocal.size();
    return menu;
  }
  // The row whose display text is `text`.
  int64_t Row(const std::string& text) const {
    const TElementList& rows = Browser.Elements();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Text == text) return static_cast<int64_t>(i);
    // A missing row is reported as a failure and -1 returned; FollowRow ignores -1, so the test
    // goes on without a request.
    ADD_FAILURE() << "no row " << text;
    return -1;
  }
};

// What a failed navigation must leave exactly as it was.
TPageSnapshot Snapshot(const TNavigationRig& rig) {
  // Address and position come from the window, the rest from the browser, so a failed navigation
  // can be compared with the state before it.
  return SnapshotOf(rig.Browser, rig.Window.Address, rig.Window.Position);
}

TEST(GopherNavigation, StartUpLoadsTheHomeRootMenuWithoutHistory) {
  TNavigationRig rig;
  rig.Browser.FormShow();

  // Start-up asks once, for the empty selector, which goes out as a bare CR LF.
  EXPECT_EQ(rig.Site.Requests(), std::vector<std::string>{"\r\n"});
  ASSERT_EQ(rig.Net.Requests.size(), 1u);
  // The recorded port is the 70 asked for; PortMap only changed where the request was sent.
  EXPECT_EQ(rig.Net.Requests[0].Port, 70);
  EXPECT_EQ(RowTexts(rig.Browser.Elements()),
            (std::vector<std::string>{"Welcome", "Readme", "Docs", "Archive", "Picture"}));
  // The page source holds the answer as it came, closing line included.
  EXPECT_EQ(rig.Browser.PageSource().Text(),
            TNavigationRig::WithRowPort(HomeMenu(), std::to_string(rig.Site.Port())));
  // Five rows plus the "." line kept in the source.
  EXPECT_EQ(Lines(rig.Browser.PageSource()).size(), 6u);
  EXPECT_EQ(Lines(rig.Browser.PageSource()).back(), ".");
  EXPECT_EQ(rig.Browser.CurrentProtocol(), TProtocol::Gopher);
  EXPECT_EQ(rig.Browser.CurrentHost(), kLocal);
  EXPECT_EQ(rig.Browser.CurrentPort(), 70);
  EXPECT_EQ(rig.Browser.CurrentSelector(), "");
  EXPECT_EQ(rig.Browser.CurrentType(), etMenu);
  EXPECT_TRUE(rig.Browser.History().empty());
  // The refresh in its order, then the location: port 70 and the empty selector are not shown.
  EXPECT_EQ(rig.Window.Log, (std::vector<std::string>{"position 0", "max 5", "fit", "repaint",
                                                      "address gopher://" + kLocal,
                                                      "status Request loaded successfully."}));
  // The fake's ShowAddress focuses the field and puts the caret at its end, so these show that the
  // address arrived through it.
  EXPECT_TRUE(rig.Window.Focused);
  EXPECT_EQ(rig.Window.Caret, rig.Window.Address.size());
}

TEST(GopherNavigation, StartUpForgetsTheLocationAndHistoryButKeepsTheRows) {
  TNavigationRig rig;
  rig.Browser.FormShow();
  rig.Browser.FollowRow(rig.Row("Docs"));
  ASSERT_EQ(rig.Browser.History().size(), 1u);
  rig.Site.Set("", "");  // the home server now answers nothing

  // A second start-up with an empty answer clears the location and history but leaves the Guide
  // rows from /docs on show.
  rig.Browser.FormShow();

  EXPECT_TRUE(rig.Browser.History().empty());
  EXPECT_TRUE(rig.Browser.PageSource().empty());
  // Host empty and port 0: the location was reset, not set to the failed home request.
  EXPECT_EQ(rig.Browser.CurrentHost(), "");
  EXPECT_EQ(rig.Browser.CurrentPort(), 0);
  EXPECT_EQ(rig.Browser.CurrentSelector(), "");
  EXPECT_EQ(rig.Browser.CurrentProtocol(), TProtocol::Gopher);
  EXPECT_EQ(rig.Browser.CurrentType(), etMenu);
  EXPECT_EQ(RowTexts(rig.Browser.Elements()), std::vector<std::string>{"Guide"});
}

TEST(GopherNavigation, TextItemIsShownAsWrappedTextAndLeavesThePageSource) {
  TNavigationRig rig;
  rig.Browser.FormShow();
  // Copied before the click so the source can be compared once the text page replaced the rows.
  std::string menuSource(rig.Browser.PageSource().Text());
  // Position 3 is what the entry for the menu being left must record.
  rig.Window.Position = 3;

  rig.Browser.FollowRow(rig.Row("Readme"));

  EXPECT_EQ(rig.Site.Requests().back(), "/readme\r\n");
  // Reading stops at the "." line, so "after the end" is not shown; the tab becomes eight spaces.
  EXPECT_EQ(RowTexts(rig.Browser.Elements()),
            (std::vector<std::string>{"Line one", "        Tabbed"}));
  EXPECT_EQ(rig.Browser.Elements()[0].ElementType, etInfo);
  EXPECT_EQ(rig.Browser.PageSource().Text(), menuSource);
  EXPECT_EQ(rig.Browser.CurrentType(), etText);
  EXPECT_EQ(rig.Browser.CurrentSelector(), "/readme");
  EXPECT_EQ(rig.Window.Address, rig.Site.Address("/readme"));
  // The view starts at the top and its range is the two rows of text.
  EXPECT_EQ(rig.Window.Position, 0);
  EXPECT_EQ(rig.Window.Max, 2);
  ASSERT_EQ(rig.Browser.History().size(), 1u);
  const THistory& entry = rig.Browser.History()[0];
  EXPECT_EQ(entry.Host, kLocal);
  EXPECT_EQ(entry.Port, 70);
  EXPECT_EQ(entry.Selector, "");
  EXPECT_EQ(entry.ScrollPosition, 3);
  EXPECT_EQ(entry.ElementType, etMenu);
  EXPECT_EQ(entry.Protocol, TProtocol::Gopher);
}

TEST(GopherNavigation, ConfirmedDownloadWritesEveryByteAndLeavesThePage) {
  struct TCase {
    std::string Row, Suggested, Bytes;
    TElementType Kind;
  };
  // A binary and an image item are both downloads; the suggested name is the last part of each
  // selector.
  const TCase cases[] = {{"Archive", "file.zip", kBinary, etBinary},
                         {"Picture", "pic.png", "GIF89a", etImage}};
  for (const TCase& c : cases) {
    TNavigationRig rig;
    rig.Browser.FormShow();
    rig.Window.Position = 2;
    std::string path = TempPath(c.Suggested);
    rig.Window.SaveAnswer = path;
    // Cleared after start-up so only the calls made by the click remain.
    rig.Window.Log.clear();

    rig.Browser.FollowRow(rig.Row(c.Row));

    EXPECT_EQ(rig.Window.SaveSuggestions, std::vector<std::string>{c.Suggested});
    EXPECT_EQ(ReadFile(path), c.Bytes);
    // The menu's five rows, its six-line source and position 2 stay; only the current type becomes
    // the item's kind.
    EXPECT_EQ(rig.Browser.Elements().size(), 5u);
    EXPECT_EQ(rig.Browser.PageSource().size(), 6u);
    EXPECT_TRUE(rig.Browser.History().empty()) << "a download never records history";
    EXPECT_EQ(rig.Browser.CurrentType(), c.Kind);
    EXPECT_EQ(rig.Window.Position, 2);
    // No refresh: the log holds only the dialog and the location.
    EXPECT_EQ(rig.Window.Log, (std::vector<std::string>{
                                  "save " + c.Suggested,
                                  "address " + rig.Site.Address(rig.Browser.CurrentSelector()),
                                  "status Request loaded successfully."}));
    std::remove(path.c_str());
  }
}

TEST(GopherNavigation, CancelledDownloadWritesNothingButShowsTheItem) {
  TNavigationRig rig;
  rig.Browser.FormShow();
  // No answer: the save dialog is cancelled.
  rig.Window.SaveAnswer.reset();

  rig.Browser.FollowRow(rig.Row("Archive"));

  EXPECT_EQ(rig.Window.SaveSuggestions, std::vector<std::string>{"file.zip"});
  // Even cancelled, the download becomes the location and the status reports success.
  EXPECT_EQ(rig.Window.Address, rig.Site.Address("/pub/file.zip"));
  EXPECT_EQ(rig.Window.Status, "Request loaded successfully.");
  EXPECT_EQ(rig.Browser.CurrentType(), etBinary);
  EXPECT_EQ(RowTexts(rig.Browser.Elements()).front(), "Welcome");
}

TEST(GopherNavigation, DownloadsPassThroughATemporaryFileThatNeverStays) {
  enum class TEnd { Saved, Cancelled, Refused, Stopped };
  const std::string saved = TempPath("kept.zip");
  // A temporary folder of the test's own, made the system's, to see what is left in it.
  std::string pattern = testing::TempDir() + "tolvane_spool_XXXXXX";
  // mkdtemp replaces the XXXXXX inside the buffer, hence pattern.data(); TMPDIR then sends the
  // process's temporary files into that folder, so leftInFolder counts what a download leaves
  // there.
  const std::string folder = ::mkdtemp(pattern.data());
  ASSERT_EQ(::setenv("TMPDIR", folder.c_str(), 1), 0);
  auto leftInFolder = [&] {
    return std::distance(std::filesystem::directory_iterator(folder), {});
  };
  // Four ends of a download: written, dialog cancelled, connection refused, and a scripted
  // transport result of Cancelled.
  for (TEnd end : {TEnd::Saved, TEnd::Cancelled, TEnd::Refused, TEnd::Stopped}) {
    SCOPED_TRACE(static_cast<int>(end));
    TNavigationRig rig;
    if (end == TEnd::Refused)
      rig.LeadMenuRowsTo(RefusedLoopbackPort());  // the rows lead to a closed port
    rig.Browser.FormShow();
    rig.Window.SaveAnswer.reset();
    if (end == TEnd::Saved) rig.Window.SaveAnswer = saved;
    if (end == TEnd::Stopped) {
      // The script answers without the network, giving partial bytes with a Cancelled status.
      rig.Net.Script = [](const std::string&, int32_t, std::string_view, std::string& answer) {
        answer = "what came before the stop";
        return TFetchResult{TFetchStatus::Cancelled, "stopped"};
      };
    }

    rig.Browser.FollowRow(rig.Row("Archive"));

    // Whatever the end, no temporary file remains in the folder.
    EXPECT_EQ(leftInFolder(), 0);
    // The bool converts to 0 or 1: only a download that arrived reaches the save dialog; a refused
    // or stopped one never asks.
    EXPECT_EQ(rig.Window.SaveSuggestions.size(), end == TEnd::Saved || end == TEnd::Cancelled);
    if (end == TEnd::Saved) {
      EXPECT_EQ(ReadFile(saved), kBinary);
    }
  }
  ::unsetenv("TMPDIR");
  std::filesystem::remove_all(folder);
  std::remove(saved.c_str());
}

TEST(GopherNavigation, EmptyDownloadIsNoFailureAndGivesAnEmptyFile) {
  TNavigationRig rig;
  rig.Browser.FormShow();
  rig.Site.Set("/pub/file.zip", "");
  std::string path = TempPath("empty.zip");
  {
    // An existing file with contents, to show that the empty download truncates it rather than
    // leaving it.
    std::ofstream old(path);
    old << "old contents";
  }
  rig.Window.SaveAnswer = path;

  rig.Browser.FollowRow(rig.Row("Archive"));

  EXPECT_TRUE(FileExists(path));
  // The file exists and is empty: zero bytes are a valid download.
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_TRUE(rig.Window.Dialogs.empty());
  EXPECT_EQ(rig.Window.Status, "Request loaded successfully.");
  std::remove(path.c_str());
}

TEST(GopherNavigation, UnwritableDownloadPathEndsTheCommandWithTheFileError) {
  TNavigationRig rig;
  rig.Browser.FormShow();
  rig.Window.Address = "as shown before";
  rig.Window.Status = "before";
  // TempPath leaves nothing named missing-folder, so the file's folder does not exist and creating
  // it fails.
  const std::string path = TempPath("missing-folder") + "/file.zip";
  rig.Window.SaveAnswer = path;

  try {
    // The TFileError has to leave FollowRow; reaching the next line would mean it was caught
    // inside.
    rig.Browser.FollowRow(rig.Row("Archive"));
    ADD_FAILURE() << "the write error did not reach the caller";
  } catch (const TFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Unable to create file \"" + path + "\": No such file or directory");
  }
  // The location already names the item; the address field and status bar were not reached.
  EXPECT_EQ(rig.Browser.CurrentSelector(), "/pub/file.zip");
  EXPECT_EQ(rig.Browser.CurrentType(), etBinary);
  // The values set before the click remain: the failure came before the window was updated.
  EXPECT_EQ(rig.Window.Address, "as shown before");
  EXPECT_EQ(rig.Window.Status, "before");
}

TEST(GopherNavigation, FailedLoadsChangeNothingAndUndoTheHistoryPush) {
  // Refused: rows and typed addresses lead to a refusing port. Empty: the site answers the
  // selectors with nothing.
  enum class TFailure { Refused, Empty };
  enum class TStep { GoMenu, FollowText, FollowMenu, GoSpartan, FollowDownload };
  struct TCase {
    const char* Name;
    TStep Step;
    TFailure Failure;
  };
  const TCase cases[] = {
      {"menu, refused", TStep::GoMenu, TFailure::Refused},
      {"menu, empty", TStep::GoMenu, TFailure::Empty},
      {"text, refused", TStep::FollowText, TFailure::Refused},
      {"text, empty", TStep::FollowText, TFailure::Empty},
      {"menu row, empty", TStep::FollowMenu, TFailure::Empty},
      {"spartan, refused", TStep::GoSpartan, TFailure::Refused},
      {"spartan, empty", TStep::GoSpartan, TFailure::Empty},
      {"download, refused", TStep::FollowDownload, TFailure::Refused},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNavigationRig rig;
    uint16_t port = rig.Site.Port();
    if (c.Failure == TFailure::Refused) {
      // The refusing port is written into the menu rows and used in the typed addresses below.
      port = RefusedLoopbackPort();
      rig.LeadMenuRowsTo(port);  // the menu's rows lead to a closed port
    } else {
      // The selectors the Gopher steps ask for answer with no bytes; no answer is set for the
      // Spartan request line.
      for (const char* selector : {"/nothing", "/readme", "/docs"}) rig.Site.Set(selector, "");
    }
    rig.Browser.FormShow();
    // Position and status are set so a failure that touched either would show in the snapshot or
    // the status.
    rig.Window.Position = 1;
    rig.Window.Status = "earlier text";
    // Taken after start-up: a failed step must leave this state as it is.
    TPageSnapshot before = Snapshot(rig);
    rig.Window.Log.clear();
    const std::string p = std::to_string(port);
    switch (c.Step) {
      case TStep::GoMenu:
        rig.Window.Address = "gopher://" + kLocal + ":" + p + "/nothing";
        rig.Browser.GoToTypedAddress();
        // The address field keeps what was typed, so the expected snapshot takes it.
        before.Address = rig.Window.Address;
        break;
      case TStep::FollowText:
        rig.Browser.FollowRow(rig.Row("Readme"));
        break;
      case TStep::FollowMenu:
        rig.Browser.FollowRow(rig.Row("Docs"));
        break;
      case TStep::GoSpartan:
        rig.Window.Address = "spartan://" + kLocal + ":" + p + "/nothing";
        rig.Browser.GoToTypedAddress();
        before.Address = rig.Window.Address;
        break;
      case TStep::FollowDownload:
        rig.Browser.FollowRow(rig.Row("Archive"));
        break;
    }

    // The request did go out, to the port the case intended, before the failure.
    EXPECT_EQ(rig.Net.Requests.back().Port, port);
    EXPECT_EQ(Snapshot(rig), before);
    // No failed download reaches the save dialog.
    EXPECT_TRUE(rig.Window.SaveSuggestions.empty());
    if (c.Failure == TFailure::Refused) {
      EXPECT_EQ(rig.Window.Dialogs,
                (std::vector<TDialog>{{"Failed to get data", "Failed to get data: Connect to " +
                                                                 kLocal + ":" + p + " failed."}}));
      // A refused connection writes the status first, then opens the dialog.
      EXPECT_EQ(rig.Window.Log,
                (std::vector<std::string>{"status Request failed!", "dialog Failed to get data"}));
    } else {
      // An empty answer fails silently: no dialog, no window call, and the earlier status stays.
      EXPECT_TRUE(rig.Window.Dialogs.empty());
      EXPECT_TRUE(rig.Window.Log.empty());
      EXPECT_EQ(rig.Window.Status, "earlier text");
    }
  }
}

TEST(GopherNavigation, PagesOverTheirBudgetFailInWordsAndChangeNothing) {
  enum class TStep { GoMenu, FollowText, GoSpartan };
  struct TCase {
    const char* Name;
    TStep Step;
  };
  std::string lines;
  // 400 info rows of seven bytes each.
  for (int i = 0; i < 400; ++i) lines += "iline\r\n";
  // The home page costs about 100 bytes to build; each big page over 3,000.
  constexpr uint64_t kBudget = 2000;
  for (const TCase& c : {TCase{"menu", TStep::GoMenu}, TCase{"text", TStep::FollowText},
                         TCase{"spartan", TStep::GoSpartan}}) {
    SCOPED_TRACE(c.Name);
    TNavigationRig rig(kBudget);
    rig.Site.Set("/big", lines);
    rig.Site.Set("/readme", lines);
    // The Spartan answer carries the same rows after a status 20 line.
    rig.Site.Set(kLocal + " /big 0", "20 text/gemini\r\n" + lines);
    rig.Browser.FormShow();
    rig.Browser.FollowRow(rig.Row("Docs"));  // a page and a history entry to keep
    ASSERT_EQ(rig.Browser.History().size(), 1u);
    rig.Window.Position = 1;
    const std::string p = std::to_string(rig.Site.Port());
    switch (c.Step) {
      case TStep::GoMenu:
        rig.Window.Address = "gopher://" + kLocal + ":" + p + "/big";
        break;
      case TStep::FollowText:
        break;
      case TStep::GoSpartan:
        rig.Window.Address = "spartan://" + kLocal + ":" + p + "/big";
        break;
    }
    const TPageSnapshot before = Snapshot(rig);
    rig.Window.Log.clear();
    if (c.Step == TStep::FollowText) {
      // The Docs menu has no Readme row, so the text page is loaded directly.
      rig.Browser.GotoGopherURL(etText, kLocal, rig.Site.Port(), "/readme", true);
    } else {
      rig.Browser.GoToTypedAddress();
    }

    // Start-up, Docs and the big page: the page was fetched and refused only while being built.
    EXPECT_EQ(rig.Net.Requests.size(), 3u);
    EXPECT_EQ(Snapshot(rig), before);
    ASSERT_EQ(rig.Window.Dialogs.size(), 1u);
    EXPECT_EQ(rig.Window.Dialogs[0].Caption, "Page too large");
    const std::string& message = rig.Window.Dialogs[0].Message;
    const std::string start =
        "The page from " + kLocal + ":" + p + " is too large to show: its rows would need ";
    // The budget is given in KiB with two decimals; the size the rows would need sits between
    // start and end and is not checked.
    const std::string end = " KiB, more than the 1.96 KiB a page may take.";
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
    EXPECT_TRUE(message.ends_with(end)) << message;
    // The same two window calls as a connection failure, under the budget's own caption.
    EXPECT_EQ(rig.Window.Log,
              (std::vector<std::string>{"status Request failed!", "dialog Page too large"}));
  }
}

TEST(GopherNavigation, StoppedRequestSaysSoWithoutADialog) {
  TFakeWindow window;
  TFakeTransport net;
  net.Script = [](const std::string&, int32_t, std::string_view, std::string& answer) {
    answer = "partial";  // what came before the stop is not shown
    return TFetchResult{TFetchStatus::Cancelled, "stopped"};
  };
  TBrowser browser(window, net, {kLocal, kLocal});
  window.Address = "gopher://" + kLocal + "/x";
  browser.GoToTypedAddress();
  // A typed menu and a binary item are both stopped; each writes only its status.
  browser.GotoGopherURL(etBinary, kLocal, 70, "/f", true);

  EXPECT_EQ(net.Requests.size(), 2u);
  EXPECT_EQ(window.Log,
            (std::vector<std::string>{"status Request stopped.", "status Request stopped."}));
  EXPECT_TRUE(browser.History().empty());
  EXPECT_TRUE(browser.Elements().empty());
  // Host stays empty: nothing was loaded, so no location was set.
  EXPECT_EQ(browser.CurrentHost(), "");
  // The stopped download never asks where to save.
  EXPECT_TRUE(window.SaveSuggestions.empty());
}

TEST(GopherNavigation, RowsThatCannotBeFollowedDoNothing) {
  TNavigationRig rig;
  // Every row here cannot be followed: an info row, a search row, an unknown type, a row without a
  // selector and an empty line; -1 and indices past the rows are tried too.
  rig.Site.Set("", "iInfo\t/i\t" + kLocal + "\t70\r\n" + "7Search\t/s\t" + kLocal + "\t70\r\n" +
                       "zOdd\t/z\t" + kLocal + "\t70\r\n" + "0NoSelector\r\n" + "\r\n" + ".\r\n");
  rig.Browser.FormShow();
  rig.Window.Log.clear();
  size_t requests = rig.Net.Requests.size();

  for (int64_t row : {-1, 0, 1, 2, 3, 4, 5, 6}) rig.Browser.FollowRow(row);
  // Asking for these kinds directly also does nothing, etHtml and a value outside the enumeration
  // included.
  rig.Browser.GotoGopherURL(etInfo, kLocal, 70, "/", true);
  rig.Browser.GotoGopherURL(etSearch, kLocal, 70, "/", true);
  rig.Browser.GotoGopherURL(etUnknown, kLocal, 70, "/", true);
  rig.Browser.GotoGopherURL(etHtml, kLocal, 70, "/", true);
  rig.Browser.GotoGopherURL(static_cast<TElementType>(42), kLocal, 70, "/", true);

  // No request, no window call, no history and no URL opened.
  EXPECT_EQ(rig.Net.Requests.size(), requests);
  EXPECT_TRUE(rig.Window.Log.empty());
  EXPECT_TRUE(rig.Browser.History().empty());
  EXPECT_TRUE(rig.Window.OpenedUrls.empty());
}

TEST(GopherNavigation, ClickedRowFallsBackToTheCurrentHostAndPort) {
  struct TCase {
    std::string Line;  // the row's menu line
    std::string Host;
    int32_t Port;
  };
  const std::string here = kLocal;
  // Without a port field the current port is kept only when the host is the current one; another
  // host gets 70. An empty, lettered or trailing-space port gives 70, while a leading space or
  // plus sign still reads 71. An empty host field is used as it is.
  const TCase cases[] = {
      {"1Two fields\t/two\r\n", here, 7070},  // current host and port
      {"1Same host\t/same\t" + here + "\r\n", here, 7070},
      {"1Other host\t/other\tlocalhost\r\n", "localhost", 70},
      {"1Port 71\t/p\t" + here + "\t71\r\n", here, 71},
      {"1Leading space\t/p\t" + here + "\t 71\r\n", here, 71},
      {"1Plus\t/p\t" + here + "\t+71\r\n", here, 71},
      {"1Trailing space\t/p\t" + here + "\t71 \r\n", here, 70},
      {"1Letters\t/p\t" + here + "\tgopher\r\n", here, 70},
      {"1Empty port\t/p\t" + here + "\t\r\n", here, 70},
      {"1Empty host\t/p\t\t71\r\n", "", 71},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    TFakeWindow window;
    TFakeTransport net;
    std::string menu = c.Line + ".\r\n";
    // Every request gets the case's one-row menu.
    net.Script = [&](const std::string&, int32_t, std::string_view, std::string& answer) {
      answer = menu;
      return TFetchResult{};
    };
    TBrowser browser(window, net, {here, here});
    // The page on show came from port 7070 of the current host.
    browser.GotoGopherURL(etMenu, here, 7070, "/", false);

    browser.FollowRow(0);

    // Two requests: the page from 7070 and the followed row.
    ASSERT_EQ(net.Requests.size(), 2u);
    EXPECT_EQ(net.Requests[1].Host, c.Host);
    EXPECT_EQ(net.Requests[1].Port, c.Port);
    // Following records the 7070 page as the one entry.
    EXPECT_EQ(browser.History().size(), 1u);
  }
}

TEST(GopherNavigation, FollowRowTakesRowsOfThePageOnlyAndIgnoresTheScrollPosition) {
  TFakeWindow window;
  TFakeTransport net;
  std::string menu;
  // Thirty rows, /0 to /29, all on port 70.
  for (int i = 0; i < 30; ++i)
    menu += MenuLine('1', {"Row " + std::to_string(i), std::string("/").append(std::to_string(i)),
                           kLocal, "70"});
  net.Script = [&](const std::string&, int32_t, std::string_view, std::string& answer) {
    answer = menu + ".\r\n";
    return TFetchResult{};
  };
  TBrowser browser(window, net, {kLocal, kLocal});
  struct TCase {
    int64_t Position, Row;
    std::string Request;  // empty: no request
  };
  // The row counts from the page's top, wherever the view is scrolled.
  const TCase cases[] = {
      {0, 0, "/0"},    {0, 1, "/1"},       {10, 12, "/12"},    {10, 0, "/0"},
      {29, 29, "/29"}, {0, -1, ""},        {10, -1, ""},       {0, 30, ""},
      {29, 30, ""},    {0, INT64_MIN, ""}, {0, INT64_MAX, ""},
  };
  for (const TCase& c : cases) {
    // Each case loads the menu again so FollowRow acts on a fresh page; the load's own request is
    // then cleared.
    browser.GotoGopherURL(etMenu, kLocal, 70, "/", false);
    net.Requests.clear();
    // The scroll position is set but plays no part in which row is followed.
    window.Position = c.Position;
    browser.FollowRow(c.Row);
    // Rows -1, 30 and the int64 extremes lie outside the page and send nothing.
    if (c.Request.empty()) {
      EXPECT_TRUE(net.Requests.empty()) << c.Position << " " << c.Row;
    } else {
      ASSERT_EQ(net.Requests.size(), 1u) << c.Position << " " << c.Row;
      EXPECT_EQ(net.Requests[0].Request, c.Request);
    }
  }
}

TEST(GopherNavigation, WebLinkRowsGoToTheWebBrowserWithoutURLPrefix) {
  TFakeWindow window;
  TFakeTransport net;
  net.Script = [](const std::string&, int32_t, std::string_view, std::string& answer) {
    // Four web rows: a URL: selector with an https address, a plain path, a doubled prefix and no
    // selector at all.
    answer =
        "hSite\tURL:https://example.org/a\th\t70\r\n"
        "hRelative\t/relative\th\t70\r\n"
        "hTwice\tURL:URL:x\r\n"
        "hNo selector\r\n.\r\n";
    return TFetchResult{};
  };
  TBrowser browser(window, net, {kLocal, kLocal});
  browser.GotoGopherURL(etMenu, kLocal, 70, "", false);
  for (int64_t row = 0; row < 4; ++row) browser.FollowRow(row);

  // Only the web address goes out; the others are no http or https address.
  EXPECT_EQ(window.OpenedUrls, std::vector<std::string>{"https://example.org/a"});
  // The single request is the menu load: no row was fetched as Gopher.
  EXPECT_EQ(net.Requests.size(), 1u);
  EXPECT_TRUE(browser.History().empty());
}

// Rows whose port the connection reduces once showed the number as written (":-1", ":65606");
// now they show the port that was used.
TEST(AddressText, ShowsThe16BitPortUsedUnlessItIsTheProtocolsOwnAndJoinsTheSelectorAsItIs) {
  struct TCase {
    std::string Typed;  // "" when the row is clicked instead
    std::string MenuLine;
    std::string Shown;
  };
  const std::string h = kLocal;
  // Gopher hides port 70 and Spartan hides 300, and each shows the other's default. A row's
  // selector is joined to the host as written, so "about" gets no slash between them.
  const TCase cases[] = {
      {"gopher://" + h + ":70/x", "", "gopher://" + h + "/x"},
      {"gopher://" + h + ":71/x", "", "gopher://" + h + ":71/x"},
      {"gopher://" + h + ":300/x", "", "gopher://" + h + ":300/x"},
      {"gopher://" + h + ":70", "", "gopher://" + h},
      {"gopher://" + h + ":71", "", "gopher://" + h + ":71"},
      {"spartan://" + h + ":300/a", "", "spartan://" + h + "/a"},
      {"spartan://" + h + ":301/a", "", "spartan://" + h + ":301/a"},
      {"spartan://" + h + ":70/a", "", "spartan://" + h + ":70/a"},
      {"spartan://" + h + ":300", "", "spartan://" + h},
      {"spartan://" + h + ":301", "", "spartan://" + h + ":301"},
      {"", "1About\tabout\t" + h + "\t70\r\n", "gopher://" + h + "about"},
      {"", "1About\tabout\t" + h + "\t71\r\n", "gopher://" + h + ":71about"},
      {"", "1Minus\t/m\t" + h + "\t-1\r\n", "gopher://" + h + ":65535/m"},
      {"", "1Big\t/b\t" + h + "\t65606\r\n", "gopher://" + h + "/b"},
  };
  TSite site;  // any request gets the same small page
  // Every Gopher selector a case reaches gets the same one-row menu.
  for (const std::string& line : {std::string(""), std::string("/x"), std::string("about"),
                                  std::string("/m"), std::string("/b")})
    site.Set(line, "1Menu\t/x\t" + h + "\t70\r\n.\r\n");
  // Spartan lines for the path /a and for no path, the latter with two spaces between host and 0.
  for (const std::string& path : {std::string("/a"), std::string("")})
    site.Set(h + " " + path + " 0", "2 text/gemini\r\n# Hi\r\n");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Shown);
    TFakeWindow window;
    TFakeTransport net;
    // Every port a case names, -1 and 65606 as written included, goes to the site.
    for (int32_t port : {70, 71, 300, 301, -1, 65535, 65606}) net.PortMap[port] = site.Port();
    TBrowser browser(window, net, {h, h});
    if (c.Typed.empty()) {
      // The row is served at /row, which is loaded from port 70 and then clicked.
      site.Set("/row", c.MenuLine + ".\r\n");
      browser.GotoGopherURL(etMenu, h, 70, "/row", false);
      browser.FollowRow(0);
    } else {
      window.Address = c.Typed;
      browser.GoToTypedAddress();
    }
    // The address uses the port as reduced: -1 shows :65535, and 65606 becomes 70, which is
    // hidden.
    EXPECT_EQ(window.Address, c.Shown);
    EXPECT_EQ(window.Status, "Request loaded successfully.");
    EXPECT_TRUE(window.Dialogs.empty());
  }
}

TEST(AddressText, ARowPortTheConnectionReducesIsShownAsUsedAndReloadAndBackReturnThere) {
  struct TCase {
    std::string Port;  // as the menu row writes it
    int32_t Used;
    std::string Shown;  // the port part of the address
  };
  // The used port is the written number modulo 65536: -1 gives 65535, 2147483647 keeps its low 16
  // bits, 65535, and -2147483648 gives 0.
  const TCase cases[] = {
      {"-1", 65535, ":65535"},
      {"65606", 70, ""},      // 65536 + 70
      {"131142", 70, ""},     // 2 * 65536 + 70
      {"-65465", 71, ":71"},  // -65536 + 71
      {"2147483647", 65535, ":65535"},
      {"-2147483648", 0, ":0"},
      {"71", 71, ":71"},
      {"70", 70, ""},
  };
  const std::string h = kLocal;
  TSite site;
  site.Set("/start", MenuLine('1', {"Other", "/other", h, "70"}) + ".\r\n");
  site.Set("/other", MenuLine('i', {"Other page", "", h, "70"}) + ".\r\n");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Port);
    // The row under test leads to /there on the case's port as written; /there leads on to /other
    // on 70.
    site.Set("/row", MenuLine('1', {"Odd port", "/there", h, c.Port}) + ".\r\n");
    site.Set("/there", MenuLine('1', {"Onward", "/other", h, "70"}) + ".\r\n");
    TFakeWindow window;
    TFakeTransport net;
    // Every port that any step may ask for leads to the site; the ports asked for are recorded.
    for (int32_t port : {70, 71, 65535, 0, -1, 65606, 131142, -65465, 2147483647,
                         static_cast<int32_t>(-2147483647 - 1)})
      net.PortMap[port] = site.Port();
    TBrowser browser(window, net, {h, h});
    // Start at /row without recording history, then click its one row.
    browser.GotoGopherURL(etMenu, h, 70, "/row", false);

    browser.FollowRow(0);

    const std::string shown = "gopher://" + h + c.Shown + "/there";
    EXPECT_EQ(window.Address, shown);
    EXPECT_EQ(browser.CurrentPort(), c.Used);
    ASSERT_EQ(net.Requests.size(), 2u);
    // The browser keeps the reduced port; the transport may receive the written value, whose low
    // 16 bits must equal the used port.
    EXPECT_EQ(static_cast<uint16_t>(net.Requests[1].Port), c.Used);

    // Reload asks the same host and port for the same selector.
    browser.Reload();
    // Reload sends the same host, used port and selector again.
    ASSERT_EQ(net.Requests.size(), 3u);
    EXPECT_EQ(net.Requests[2].Host, h);
    EXPECT_EQ(static_cast<uint16_t>(net.Requests[2].Port), c.Used);
    EXPECT_EQ(net.Requests[2].Request, "/there");
    EXPECT_EQ(window.Address, shown);
    EXPECT_TRUE(window.Dialogs.empty());

    // Away and Back: the same place again.
    browser.FollowRow(0);
    // Onward leads to /other, recording /there with its used port.
    ASSERT_EQ(net.Requests.back().Request, "/other");
    // Back fetches /there on the same used port and shows the same address.
    browser.GoBack();
    EXPECT_EQ(net.Requests.back().Host, h);
    EXPECT_EQ(static_cast<uint16_t>(net.Requests.back().Port), c.Used);
    EXPECT_EQ(net.Requests.back().Request, "/there");
    EXPECT_EQ(window.Address, shown);
    EXPECT_TRUE(window.Dialogs.empty());
  }
}

// What a connection reset leaves: an answer that is cut, never taken for the whole.
std::string ResetMessage(uint16_t port) {
  // The transport's message for a reset on the site's port, as statuses and dialogs quote it.
  return "Read from " + kLocal + ":" + std::to_string(port) + " failed: Connection reset by peer.";
}

enum class TPageStep { GoMenu, FollowText, GoSpartan };

// Loads the page that `step` names from the rig's site, as the user would.
void LoadPage(TNavigationRig& rig, TPageStep step) {
  const std::string p = std::to_string(rig.Site.Port());
  // Typed addresses use the site's port; the text step clicks Readme on the home menu, which must
  // already be on show.
  switch (step) {
    case TPageStep::GoMenu:
      rig.Window.Address = "gopher://" + kLocal + ":" + p + "/cut";
      rig.Browser.GoToTypedAddress();
      break;
    case TPageStep::FollowText:
      rig.Browser.FollowRow(rig.Row("Readme"));
      break;
    case TPageStep::GoSpartan:
      rig.Window.Address = "spartan://" + kLocal + ":" + p + "/cut";
      rig.Browser.GoToTypedAddress();
      break;
  }
}

// Once shown with "Request loaded successfully.": a page whose connection was reset after part
// of it shows what arrived, as the same bytes whole would show, and says it is incomplete.
TEST(CutAnswers, APageCutByAResetShowsWhatArrivedAndSaysItIsIncomplete) {
  struct TCase {
    const char* Name;
    TPageStep Step;
    std::string Part;
  };
  // The menu part has no closing "." line; the text and Spartan parts end without a final line
  // break.
  const TCase cases[] = {
      {"menu", TPageStep::GoMenu,
       MenuLine('1', {"Part", "/part", kLocal, "70"}) + MenuLine('i', {"Half a li", "", "", ""})},
      {"text", TPageStep::FollowText, "Line one\r\nLine two\r\nand half"},
      {"spartan", TPageStep::GoSpartan, "2 text/gemini\r\n# Half\r\nof a"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same bytes as a whole answer: what the cut page must show.
    TNavigationRig whole;
    // The same part is set for every step's request, so the rig needs no setup per case.
    whole.Site.Set("/cut", c.Part);
    whole.Site.Set("/readme", c.Part);
    whole.Site.Set(kLocal + " /cut 0", c.Part);
    whole.Browser.FormShow();
    LoadPage(whole, c.Step);
    ASSERT_EQ(whole.Window.Status, "Request loaded successfully.");

    TNavigationRig rig;
    // TReply::Reset sends the part and then resets the connection.
    rig.Site.Set("/cut", TReply::Reset(c.Part));
    rig.Site.Set("/readme", TReply::Reset(c.Part));
    rig.Site.Set(kLocal + " /cut 0", TReply::Reset(c.Part));
    rig.Browser.FormShow();
    rig.Window.Log.clear();
    LoadPage(rig, c.Step);

    EXPECT_TRUE(rig.Window.Dialogs.empty());
    // No dialog: the page is shown, and the status names the reset as the last window call.
    EXPECT_EQ(rig.Window.Status, "Page incomplete: " + ResetMessage(rig.Site.Port()));
    EXPECT_EQ(rig.Window.Log.back(), "status " + rig.Window.Status);
    // The rows equal those the whole answer gave for the same bytes.
    EXPECT_EQ(RowTexts(rig.Browser.Elements()), RowTexts(whole.Browser.Elements()));
    // A text page leaves the home menu's source; the others are their own.
    if (c.Step != TPageStep::FollowText) {
      EXPECT_EQ(rig.Browser.PageSource().Text(), c.Part);
    }
    const std::string p = std::to_string(rig.Site.Port());
    EXPECT_EQ(rig.Window.Address,
              c.Step == TPageStep::GoSpartan ? "spartan://" + kLocal + ":" + p + "/cut"
              : c.Step == TPageStep::GoMenu  ? "gopher://" + kLocal + ":" + p + "/cut"
                                             : "gopher://" + kLocal + ":" + p + "/readme");
    // The home menu left for the cut page is recorded: a cut page counts as shown.
    EXPECT_EQ(rig.Browser.History().size(), 1u);
    // Reload gets the page again; a whole answer is a success again.
    rig.Site.Set("/cut", c.Part);
    rig.Site.Set("/readme", c.Part);
    rig.Site.Set(kLocal + " /cut 0", c.Part);
    // The text step goes back to the home menu and clicks Readme again rather than reloading.
    if (c.Step == TPageStep::FollowText)
      rig.Browser.GoBack(), rig.Browser.FollowRow(rig.Row("Readme"));
    else
      rig.Browser.Reload();
    // The whole answer now gives the success status.
    EXPECT_EQ(rig.Window.Status, "Request loaded successfully.");
  }
}

// Once saved as if whole: a download whose connection was reset fails as any transport error
// does, writes nothing and leaves no temporary file. A page reset before its first byte has
// nothing to show and fails the same way, with the reason, instead of passing in silence.
TEST(CutAnswers, ACutDownloadOrAnEmptyCutPageFailsWithTheReasonAndChangesNothing) {
  enum class TStep { Download, GoMenu, FollowText, GoSpartan };
  struct TCase {
    const char* Name;
    TStep Step;
    std::string Part;
  };
  // Three downloads cut at different points, and three pages reset before any byte.
  const TCase cases[] = {
      {"download cut after part", TStep::Download, kBinary},
      {"download cut after a buffer and more", TStep::Download, std::string(100000, 'b')},
      {"download cut before a byte", TStep::Download, ""},
      {"menu cut before a byte", TStep::GoMenu, ""},
      {"text cut before a byte", TStep::FollowText, ""},
      {"spartan cut before a byte", TStep::GoSpartan, ""},
  };
  const std::string saved = TempPath("cut.zip");
  std::string pattern = testing::TempDir() + "tolvane_cut_spool_XXXXXX";
  // A spool folder of the test's own, as in the temporary-file test, and a saved file whose old
  // contents must survive every case.
  const std::string folder = ::mkdtemp(pattern.data());
  ASSERT_EQ(::setenv("TMPDIR", folder.c_str(), 1), 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    {
      // Rewritten each case so a write in an earlier case cannot hide one in this case.
      std::ofstream old(saved, std::ios::binary | std::ios::trunc);
      old << "old contents";
    }
    TNavigationRig rig;
    // Every request any case makes is answered with the cut reply.
    for (const std::string& line : {std::string("/pub/file.zip"), std::string("/cut"),
                                    std::string("/readme"), kLocal + " /cut 0"})
      rig.Site.Set(line, TReply::Reset(c.Part));
    rig.Browser.FormShow();
    rig.Window.SaveAnswer = saved;
    rig.Window.Position = 1;
    rig.Window.Status = "earlier text";
    TPageSnapshot before = Snapshot(rig);
    rig.Window.Log.clear();
    if (c.Step == TStep::Download) {
      rig.Browser.FollowRow(rig.Row("Archive"));
    } else {
      LoadPage(rig, c.Step == TStep::GoMenu       ? TPageStep::GoMenu
                    : c.Step == TStep::FollowText ? TPageStep::FollowText
                                                  : TPageStep::GoSpartan);
      before.Address = rig.Window.Address;  // typed; the field keeps it
    }

    // For all six cases the dialog gives the reset message as its reason.
    EXPECT_EQ(rig.Window.Dialogs,
              (std::vector<TDialog>{
                  {"Failed to get data", "Failed to get data: " + ResetMessage(rig.Site.Port())}}));
    EXPECT_EQ(rig.Window.Log,
              (std::vector<std::string>{"status Request failed!", "dialog Failed to get data"}));
    // The cut download never reaches the save dialog: the cut is known before the user is asked.
    EXPECT_TRUE(rig.Window.SaveSuggestions.empty());
    // State, saved file and spool folder are all unchanged.
    EXPECT_EQ(Snapshot(rig), before);
    EXPECT_EQ(ReadFile(saved), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0);
  }
  ::unsetenv("TMPDIR");
  std::filesystem::remove_all(folder);
  std::remove(saved.c_str());
}

TEST(SpartanNavigation, SendsHostPathAndZeroAndShowsTheWholeAnswer) {
  struct TCase {
    std::string Path;
    std::string Request;
  };
  TSite site;
  const std::string h = kLocal;
  const std::string p = std::to_string(site.Port());
  // An empty path leaves two spaces between host and 0.
  const TCase cases[] = {{"/a", h + " /a 0\r\n"}, {"", h + "  0\r\n"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Request);
    const std::string answer = "2 text/gemini\r\n# Title\r\n\r\nBody\n";
    // The site answers the Spartan line for this case's path.
    site.Set(h + " " + c.Path + " 0", answer);
    TFakeWindow window;
    TFakeTransport net;
    TBrowser browser(window, net, {h, h});
    site.Set("/m", "iMenu\r\n.\r\n");
    // A Gopher menu is loaded first from the site's port, so there is a page to record and a
    // current type to keep.
    browser.GotoGopherURL(etMenu, h, site.Port(), "/m", false);
    window.Address = "spartan://" + h + ":" + p + c.Path;

    browser.GoToTypedAddress();

    EXPECT_EQ(site.Requests().back(), c.Request);
    // The status line is the first row and two empty rows follow Body, while the page source holds
    // just the four lines.
    EXPECT_EQ(RowTexts(browser.Elements()),
              (std::vector<std::string>{"2 text/gemini", "# Title", "", "Body", "", ""}));
    // The empty line between title and Body is a blank row.
    EXPECT_EQ(browser.Elements()[2].Top, BlankRowTop);
    EXPECT_EQ(Lines(browser.PageSource()),
              (std::vector<std::string>{"2 text/gemini", "# Title", "", "Body"}));
    EXPECT_EQ(browser.CurrentProtocol(), TProtocol::Spartan);
    EXPECT_EQ(browser.CurrentSelector(), c.Path);
    EXPECT_EQ(browser.CurrentType(), etMenu) << "Spartan leaves the kind of the last Gopher load";
    EXPECT_EQ(window.Address, "spartan://" + h + ":" + p + c.Path);
    EXPECT_EQ(window.Status, "Request loaded successfully.");
    // The Gopher menu shown before is the one entry.
    EXPECT_EQ(browser.History().size(), 1u);
  }
}

TEST(SpartanNavigation, AnErrorStatusIsShownAsAPageAndCountsAsSuccess) {
  TSite site;
  const std::string h = kLocal;
  // Status 4, an error in Spartan, is the answer for /missing.
  site.Set(h + " /missing 0", "4 Not found\r\n");
  TFakeWindow window;
  TFakeTransport net;
  TBrowser browser(window, net, {h, h});
  window.Address = "spartan://" + h + ":" + std::to_string(site.Port()) + "/missing";

  browser.GoToTypedAddress();

  EXPECT_EQ(RowTexts(browser.Elements()), (std::vector<std::string>{"4 Not found", "", ""}));
  // The error line is shown as a page and the request counts as loaded: success depends on the
  // transport, not on the Spartan status.
  EXPECT_EQ(window.Status, "Request loaded successfully.");
  EXPECT_EQ(window.Address, "spartan://" + h + ":" + std::to_string(site.Port()) + "/missing");
  EXPECT_TRUE(window.Dialogs.empty());
}

TEST(Commands, EachCommandGoesWhereItShouldWithTheRightHistoryFlag) {
  TNavigationRig rig;
  TFakeWindow& window = rig.Window;
  TFakeTransport& net = rig.Net;
  TBrowser& browser = rig.Browser;
  TSite fish(std::map<std::string, std::string>{{"/", "iFish\r\n.\r\n"}});
  // A second site and a second browser sharing the rig's window and transport; this browser's
  // second host is localhost.
  TBrowser fishing(window, net, {kLocal, "localhost"});
  rig.Browser.FormShow();
  window.Address = rig.Site.Address("/docs");
  browser.GoToTypedAddress();
  EXPECT_EQ(rig.Site.Requests().back(), "/docs\r\n");
  // Go records the start-up root; Go again on /docs then records /docs.
  EXPECT_EQ(browser.History().size(), 1u);
  browser.GoToTypedAddress();
  EXPECT_EQ(browser.History().size(), 2u);
  browser.Reload();
  browser.Reload();
  EXPECT_EQ(browser.History().size(), 2u);
  // Reload records nothing; five site requests: start-up, two Go presses, two reloads.
  EXPECT_EQ(rig.Site.Requests().size(), 5u);

  browser.GoHome();
  EXPECT_EQ(rig.Site.Requests().back(), "/\r\n");
  EXPECT_EQ(net.Requests.back().Port, 70);
  // Home asks for "/" on port 70; the "/" selector is shown, unlike the empty one of start-up.
  EXPECT_EQ(window.Address, "gopher://" + kLocal + "/");
  browser.GoHome();
  EXPECT_EQ(rig.Site.Requests().back(), "/\r\n");
  // Both Home presses record: the /docs left by the first and the "/" page left by the second.
  EXPECT_EQ(browser.History().size(), 4u);

  // Port 70 now leads to the fish site, which the bookmark reaches through localhost.
  net.PortMap[70] = fish.Port();
  fishing.GoToBookmark();
  EXPECT_EQ(fish.Requests(), std::vector<std::string>{"/\r\n"});
  EXPECT_EQ(net.Requests.back().Host, "localhost");
  EXPECT_EQ(window.Address, "gopher://localhost/");
  // No page was on show before it: nothing to go back to. The next one records the fish page.
  EXPECT_TRUE(fishing.History().empty());
  fishing.GoToBookmark();
  // The second bookmark visit records the fish page under localhost.
  ASSERT_EQ(fishing.History().size(), 1u);
  EXPECT_EQ(fishing.History()[0].Host, "localhost");
}

TEST(Commands, SavePageOffersTheNameByProtocolWritesTheLastMenuOrSpartanPageAndSaysWhich) {
  TNavigationRig rig;
  const std::string h = kLocal;
  const std::string port = std::to_string(rig.Site.Port());
  rig.Site.Set("/m", "A\r\nB\r\n.\r\n");
  rig.Site.Set(h + " /s 0", "2 text/gemini\r\nA\rB");
  // /m is loaded from the site's port, so its address keeps that port.
  rig.Browser.GotoGopherURL(etMenu, h, rig.Site.Port(), "/m", false);

  const std::string path = TempPath("export");
  rig.Window.SaveAnswer.reset();
  // The first save is cancelled: no file, and the status is untouched.
  rig.Browser.SavePage();
  EXPECT_FALSE(FileExists(path));
  // A cancelled dialog says nothing.
  EXPECT_EQ(rig.Window.Status, "Request loaded successfully.");

  rig.Window.SaveAnswer = path;
  rig.Browser.SavePage();
  // CR LF becomes LF in the saved source, and the "." line is kept.
  EXPECT_EQ(ReadFile(path), "A\nB\n.\n");
  EXPECT_EQ(rig.Window.Status,
            "Saved the source of gopher://" + h + ":" + port + "/m to " + path + ".");

  rig.Window.Address = "spartan://" + h + ":" + port + "/s";
  rig.Browser.GoToTypedAddress();
  rig.Browser.SavePage();
  // A lone CR also ends a line, and a last line without a break gets one.
  EXPECT_EQ(ReadFile(path), "2 text/gemini\nA\nB\n");
  EXPECT_EQ(rig.Window.Status,
            "Saved the source of spartan://" + h + ":" + port + "/s to " + path + ".");

  // A text document afterwards: the name goes back to .txt, the Spartan page is still saved,
  // and the status bar names it rather than the document on show.
  rig.Site.Set("/readme", "Plain text\r\n");
  rig.Browser.GotoGopherURL(etText, h, rig.Site.Port(), "/readme", false);
  EXPECT_EQ(rig.Window.Status, "Request loaded successfully.");
  rig.Browser.SavePage();
  EXPECT_EQ(rig.Window.Status,
            "Saved the source of spartan://" + h + ":" + port + "/s to " + path + ".");
  // In order: the cancelled menu save, the menu save, the Spartan save, and the save after the
  // text page; only the Spartan one ends in .gmi.
  EXPECT_EQ(rig.Window.SaveSuggestions,
            (std::vector<std::string>{"export.txt", "export.txt", "export.gmi", "export.txt"}));
  EXPECT_EQ(ReadFile(path), "2 text/gemini\nA\nB\n");
  std::remove(path.c_str());
}

TEST(Commands, SavesRunThroughTheSeamAndAStoppedOneLeavesTheFileAsItWas) {
  TNavigationRig rig;
  rig.Browser.FormShow();
  const std::string path = TempPath("kept-by-stop");
  {
    std::ofstream old(path);
    old << "old contents";
  }
  rig.Window.SaveAnswer = path;
  rig.Window.Address = "as shown before";
  rig.Window.Status = "before";
  // Nothing else may start while a save runs.
  size_t requestsDuringSave = 0;
  // DuringSave runs inside RunSave before the write, with the browser marked as requesting; the
  // click and the save started there must start nothing.
  rig.Net.DuringSave = [&] {
    EXPECT_TRUE(rig.Browser.Requesting());
    requestsDuringSave = rig.Net.Requests.size();
    rig.Browser.FollowRow(rig.Row("Archive"));
    rig.Browser.SavePage();
    EXPECT_EQ(rig.Net.Requests.size(), requestsDuringSave);
  };
  // The fake hands each write a stop flag already set, so every save stops at its start.
  rig.Net.StopSaves = true;

  rig.Browser.SavePage();
  // One save: the SavePage inside DuringSave did not run.
  EXPECT_EQ(rig.Net.Saves, 1);
  EXPECT_EQ(ReadFile(path), "old contents");
  // A stopped save is no failure: a status line and no dialog.
  EXPECT_EQ(rig.Window.Status, "Saving stopped; the file was left as it was.");
  EXPECT_TRUE(rig.Window.Dialogs.empty());

  // A download stopped while it is saved: the address field is not reached, as on a failure.
  rig.Window.Status = "before";
  rig.Browser.FollowRow(rig.Row("Archive"));
  // The download's save is stopped too: the file stays, the status says so, and the browser is no
  // longer requesting afterwards.
  EXPECT_EQ(rig.Net.Saves, 2);
  EXPECT_EQ(ReadFile(path), "old contents");
  EXPECT_EQ(rig.Window.Status, "Saving stopped; the file was left as it was.");
  EXPECT_EQ(rig.Window.Address, "as shown before");
  EXPECT_FALSE(rig.Browser.Requesting());

  rig.Net.StopSaves = false;
  rig.Browser.FollowRow(rig.Row("Archive"));
  // Without the stop the download writes the whole binary.
  EXPECT_EQ(ReadFile(path), kBinary);
  EXPECT_EQ(rig.Window.Status, "Request loaded successfully.");
  std::remove(path.c_str());
}

}  // namespace

namespace {

TEST(Commands, NavigationAskedForWhileARequestRunsIsIgnored) {
  // The window keeps handling events while it waits for an answer; whatever the user does
  // then must not start a second navigation or touch the history under the running one.
  TFakeWindow window;
  TFakeTransport net;
  TBrowser browser(window, net, {kLocal, kLocal});
  net.Script = [](const std::string&, int32_t, std::string_view, std::string& answer) {
    answer = "1Item\t/item\t" + kLocal + "\t70\r\n.\r\n";
    return TFetchResult{};
  };
  // The first load and the typed address leave one entry, /first.
  browser.GotoGopherURL(etMenu, kLocal, 70, "/first", false);
  window.Address = "gopher://" + kLocal + "/typed";
  browser.GoToTypedAddress();
  ASSERT_EQ(browser.History().size(), 1u);

  bool sawRequesting = false;
  // During the next request the script calls every command; each must be ignored while Requesting
  // is true.
  net.Script = [&](const std::string&, int32_t, std::string_view, std::string& answer) {
    sawRequesting = browser.Requesting();
    browser.GoToTypedAddress();
    browser.GoToTypedAddress();
    browser.Reload();
    browser.GoHome();
    browser.GoToBookmark();
    browser.GoBack();
    browser.FollowRow(0);
    browser.GotoSpartanURL(kLocal, 300, "/s", true);
    browser.FormShow();
    // Then the script answers the running request with a one-row menu.
    answer = "iSecond\r\n.\r\n";
    return TFetchResult{};
  };
  net.Requests.clear();
  browser.FollowRow(0);

  EXPECT_TRUE(sawRequesting);
  EXPECT_FALSE(browser.Requesting());
  // Only the clicked /item went out; the second entry is /typed, left by the click, and the rows
  // are the running request's answer.
  ASSERT_EQ(net.Requests.size(), 1u);
  EXPECT_EQ(net.Requests[0].Request, "/item");
  ASSERT_EQ(browser.History().size(), 2u);
  EXPECT_EQ(browser.History()[1].Selector, "/typed");
  EXPECT_EQ(RowTexts(browser.Elements()), std::vector<std::string>{"Second"});

  // A request that ends in an exception leaves the browser ready for the next one.
  net.Script = [](const std::string&, int32_t, std::string_view, std::string&) -> TFetchResult {
    throw std::bad_alloc();
  };
  // The exception leaves Reload, and the browser is no longer requesting afterwards.
  EXPECT_THROW(browser.Reload(), std::bad_alloc);
  EXPECT_FALSE(browser.Requesting());
}

}  // namespace
