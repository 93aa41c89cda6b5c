// Where a row leads, as the tooltip and the copied address show it, and as a click goes.
#include "nav/row_target.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fake_transport.h"
#include "fake_window.h"
#include "model/gopher_menu.h"
#include "nav/browser.h"

using namespace tolvane::model;
using namespace tolvane::net;
using namespace tolvane::nav;

namespace {

struct TTargetCase {
  const char* Name;
  std::string Line;  // one menu line
  std::optional<std::string> Address;
  std::string Kind;
};

// The current location is gopher://here.example:7070.
const TTargetCase kTargetCases[] = {
    {"menu on another host", "1Docs\t/docs\tother.example\t70", "gopher://other.example/docs",
     "menu"},
    {"text with its own port", "0Read me\t/readme.txt\tother.example\t7071",
     "gopher://other.example:7071/readme.txt", "text"},
    {"binary", "9Archive\t/a.tgz\tother.example\t70", "gopher://other.example/a.tgz", "binary"},
    {"image", "IPicture\t/p.png\tother.example\t70", "gopher://other.example/p.png", "image"},
    {"type 5 is a binary", "5Disk\t/d.zip\tother.example\t70", "gopher://other.example/d.zip",
     "binary"},
    // Missing fields come from the current location, as a click takes them.
    {"selector only", "1Up\t/up", "gopher://here.example:7070/up", "menu"},
    {"same host, no port", "1Here\t/h\there.example", "gopher://here.example:7070/h", "menu"},
    {"other host, no port", "1There\t/t\tother.example", "gopher://other.example/t", "menu"},
    {"port of letters", "1Odd\t/o\tother.example\tabc", "gopher://other.example/o", "menu"},
    {"signed port", "1Odd\t/o\tother.example\t+71", "gopher://other.example:71/o", "menu"},
    // The port the connection uses: its low 16 bits.
    {"port -1", "1Odd\t/o\tother.example\t-1", "gopher://other.example:65535/o", "menu"},
    {"port 65536 + 70", "1Odd\t/o\tother.example\t65606", "gopher://other.example/o", "menu"},
    {"empty selector", "1Root\t\tother.example\t70", "gopher://other.example", "menu"},
    {"selector without slash", "0Plain\tplain\tother.example\t70", "gopher://other.exampleplain",
     "text"},
    {"web link", "hSite\tURL:https://example.org/a?b\tother.example\t70", "https://example.org/a?b",
     ""},
    // Rows that a click does not follow lead nowhere.
    {"web link to a file", "hBad\tURL:file:///etc/passwd\tother.example\t70", std::nullopt, ""},
    {"info", "iJust text\t\terror.host\t1", std::nullopt, ""},
    {"search", "7Find\t/find\tother.example\t70", std::nullopt, ""},
    {"unknown type", "XOdd\t/x\tother.example\t70", std::nullopt, ""},
    {"menu without a selector field", "1Lonely", std::nullopt, ""},
};

TEST(RowTarget, EachRowKind) {
  for (const TTargetCase& c : kTargetCases) {
    SCOPED_TRACE(c.Name);
    const TElementList rows = ParseGopherCode(c.Line);
    ASSERT_EQ(rows.size(), 1u);
    const std::optional<TRowTarget> target = RowTarget(rows[0], "here.example", 7070);
    ASSERT_EQ(target.has_value(), c.Address.has_value());
    // The pointer's and the screen reader's quick answer agrees with the destination.
    const TRowLead lead = !target                ? TRowLead::Nowhere
                          : target->Kind.empty() ? TRowLead::Web
                                                 : TRowLead::Gopher;
    EXPECT_EQ(RowLeadsTo(rows[0]), lead);
    if (!target) continue;
    EXPECT_EQ(target->Address, *c.Address);
    EXPECT_EQ(target->Kind, c.Kind);
  }
}

// A click goes where the row leads, and nowhere when it leads nowhere: a Gopher item is fetched
// and its address shown, a web address is handed on, anything else sends and opens nothing.
TEST(RowTarget, AClickGoesWhereTheRowLeads) {
  for (const TTargetCase& c : kTargetCases) {
    SCOPED_TRACE(c.Name);
    TFakeWindow window;
    TFakeTransport net;
    TBrowser browser(window, net, {"home.example", "fish.example"});
    net.Script = [&c](const std::string&, int32_t, std::string_view request, std::string& answer) {
      answer = request == "/start" ? c.Line : "iSomewhere\r\n";
      return TFetchResult{};
    };
    browser.GotoGopherURL(etMenu, "here.example", 7070, "/start", false);
    ASSERT_EQ(browser.Elements().size(), 1u);
    const std::optional<TRowDestination> destination =
        RowDestination(browser.Elements()[0], browser.CurrentHost(), browser.CurrentPort());
    ASSERT_EQ(destination.has_value(), c.Address.has_value());
    const std::string before = window.Address;
    browser.FollowRow(0);
    if (!destination) {
      EXPECT_EQ(net.Requests.size(), 1u);
      EXPECT_TRUE(window.OpenedUrls.empty());
      EXPECT_EQ(window.Address, before);
    } else if (const auto* web = std::get_if<TWebTarget>(&*destination)) {
      EXPECT_EQ(net.Requests.size(), 1u);
      EXPECT_EQ(window.OpenedUrls, std::vector<std::string>{web->Address});
      EXPECT_EQ(web->Address, *c.Address);
    } else {
      const TGopherTarget& gopher = std::get<TGopherTarget>(*destination);
      ASSERT_EQ(net.Requests.size(), 2u);
      EXPECT_EQ(net.Requests[1].Host, gopher.Host);
      EXPECT_EQ(net.Requests[1].Port, gopher.Port);
      EXPECT_EQ(net.Requests[1].Request, gopher.Selector);
      EXPECT_TRUE(window.OpenedUrls.empty());
      EXPECT_EQ(window.Address, *c.Address);
    }
  }
}

// The address shown for a row is the one the field shows once the row has been followed.
TEST(RowTarget, IsWhatNavigationWritesBack) {
  TFakeWindow window;
  TFakeTransport net;
  TBrowser browser(window, net, {"home.example", "fish.example"});
  net.Script = [](const std::string&, int32_t, std::string_view request, std::string& answer) {
    answer =
        request == "/start" ? "1Docs\t/docs\tother.example\t7071\r\n0Up\t/up" : "iSomewhere\r\n";
    return TFetchResult{};
  };
  browser.GotoGopherURL(etMenu, "here.example", 7070, "/start", false);
  ASSERT_EQ(browser.Elements().size(), 2u);
  for (int64_t row : {1, 0}) {
    const std::optional<TRowTarget> target =
        RowTarget(browser.Elements()[row], browser.CurrentHost(), browser.CurrentPort());
    ASSERT_TRUE(target);
    browser.FollowRow(row);
    EXPECT_EQ(window.Address, target->Address);
    browser.GoBack();
  }
}

}  // namespace
