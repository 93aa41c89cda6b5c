// What Go makes of an address: which navigation, and the host, port and selector it is handed.
// Requests are answered by a scripted transport here; the network is the loopback tests' job.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_transport.h"
#include "fake_window.h"
#include "nav/address.h"
#include "nav/browser.h"
#include "nav/uri.h"

using namespace tolvane::model;
using namespace tolvane::net;
using namespace tolvane::nav;

namespace {

// One address and what Go should do with it. Host, Port and Selector are checked only when Kind is
// set.
struct TAddressCase {
  std::string Address;
  std::optional<TProtocol> Kind;  // nothing: refused
  std::string Host;
  int32_t Port;
  std::string Selector;
};

constexpr auto kGopher = TProtocol::Gopher;
constexpr auto kSpartan = TProtocol::Spartan;
constexpr std::optional<TProtocol> kRefused;

const TAddressCase kAddresses[] = {
    {"gopher://host/", kGopher, "host", 70, "/"},
    {"gopher://host", kGopher, "host", 70, ""},
    {"GOPHER://Host:7070/1/docs", kGopher, "Host", 7070, "/1/docs"},
    {"gopher://host/0/a%20b.txt", kGopher, "host", 70, "/0/a b.txt"},
    {"gopher://host/1/x%09y", kGopher, "host", 70, "/1/x\ty"},
    {"gopher://host/0/a+b", kGopher, "host", 70, "/0/a+b"},
    {"gopher://host/7/find?word#top", kGopher, "host", 70, "/7/find"},
    {"gopher://host/1/a?b?c", kGopher, "host", 70, "/1/a?b"},
    {"gopher://host/1/a#b?c", kGopher, "host", 70, "/1/a"},
    {"gopher://host/0/x:y/z", kGopher, "host", 70, "/0/x:y/z"},
    {"gopher://host/1/..", kGopher, "host", 70, "/1/.."},
    {"gopher://user@host:71/x", kGopher, "host", 71, "/x"},
    {"gopher://host:/x", kGopher, "host:", 70, "/x"},
    {"gopher://host:7o/x", kGopher, "host:7o", 70, "/x"},
    {"gopher://host:70000/", kGopher, "host", 4464, "/"},
    {"gopher://host:0/", kGopher, "host", 0, "/"},
    {"gopher://[::1]:70/", kGopher, "[::1]", 70, "/"},
    {"gopher://host/ ", kGopher, "host", 70, "/ "},
    {"host", kGopher, "host", 70, ""},
    {"host/", kGopher, "host", 70, "/"},
    {"host:7070/1/docs", kGopher, "host", 7070, "/1/docs"},
    {"//host", kGopher, "", 70, "//host"},
    {"?query", kGopher, "", 70, ""},
    {"#frag", kGopher, "", 70, ""},
    {"", kGopher, "", 70, ""},
    {"finger://host/", kGopher, "finger:", 70, "//host/"},
    {" gopher://host/", kGopher, " gopher:", 70, "//host/"},
    {"gopher:host", kGopher, "gopher:host", 70, ""},
    {"spartan://host/", kSpartan, "host", 300, "/"},
    {"spartan://host", kSpartan, "host", 300, ""},
    {"spartan://host:3000/page.gmi", kSpartan, "host", 3000, "/page.gmi"},
    {"http://host/", kRefused, "", 0, ""},
    {"HTTPS://host/", kRefused, "", 0, ""},
    {"ftp://host/", kRefused, "", 0, ""},
    {"tor://host/", kRefused, "", 0, ""},
    // Further corners of the same rules.
    {"SpArTaN://h:301/a%3Fb", kSpartan, "h", 301, "/a?b"},
    {"https:/host", kGopher, "https:", 70, "/host"},
    {"gopher://a@b@c:71/", kGopher, "b@c", 71, "/"},
    {"gopher://host:71@x/", kGopher, "x", 70, "/"},
    {"gopher://host:000000000000000000000071/", kGopher, "host", 71, "/"},
    {"gopher://host:9223372036854775807/", kGopher, "host", 65535, "/"},
    {"gopher://host:65606/", kGopher, "host", 70, "/"},
    {"gopher://ho%20st/", kGopher, "ho%20st", 70, "/"},  // the host is never decoded
    {"gopher://host/a%2", kGopher, "host", 70, "/a "},
    {"gopher://host/a%4", kGopher, "host", 70, "/a@"},
    {"gopher://host/a%", kGopher, "host", 70, std::string("/a\0", 3)},
    {"gopher://host/%zz", kGopher, "host", 70, std::string("/\0", 2)},
    {"gopher://host/a%2F", kGopher, "host", 70, "/a/"},
    // Path and document are decoded apart: the "%" before the last "/" sees no "b".
    {"gopher://host/a%/b", kGopher, "host", 70, std::string("/a\0b", 4)},
    {"gopher://host/x/%2e", kGopher, "host", 70, "/x/."},
    // A document that decodes to ".." joins the path, and the two are then decoded as one.
    {"gopher://host/a%/%2e%2e", kGopher, "host", 70,
     std::string("/a\0"
                 "2e.",
                 6)},
};

// Shows control and high bytes as \xNN, so a failing comparison of selectors holding NUL or 0xff
// prints readably.
std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// Answers every request with a one-row menu, as a server that is always there would.
void AnswerEverything(TFakeTransport& net) {
  // Every request gets the same answer, a one-row menu closed by a dot line, and no failure.
  net.Script = [](const std::string&, int32_t, std::string_view, std::string& answer) {
    answer = "iok\t\th\t70\r\n.\r\n";
    return TFetchResult{};
  };
}

// Each case gets a fresh window, transport and browser, so requests and history from one address
// do not carry into the next.
TEST(Go, HandsEachAddressToItsNavigation) {
  for (const TAddressCase& c : kAddresses) {
    SCOPED_TRACE("address \"" + Printable(c.Address) + "\"");
    TFakeWindow window;
    TFakeTransport net;
    AnswerEverything(net);
    // A marker value, so that a refused address can be seen to leave the window's address
    // untouched.
    window.Address = "typed";
    TBrowser browser(window, net, {"home.example", "fish.example"});

    bool handed = browser.Go(c.Address, true);

    // Go reports whether the address was handed to a navigation, so the result is true for every
    // accepted kind.
    EXPECT_EQ(handed, c.Kind != kRefused);
    if (c.Kind == kRefused) {
      EXPECT_TRUE(net.Requests.empty());
      // A refused address gets exactly one error dialog and nothing else. There is no request and
      // no history, and the window's address and status stay as they were.
      EXPECT_EQ(window.Dialogs, (std::vector<TFakeWindow::TDialog>{
                                    {"URL Error",
                                     "Protocol not supported, Tolvane only works with gopher:// "
                                     "and spartan:// links."}}));
      EXPECT_TRUE(browser.History().empty());
      EXPECT_EQ(window.Address, "typed");
      EXPECT_EQ(window.Status, "Starting up, please wait.");
      continue;
    }
    ASSERT_EQ(net.Requests.size(), 1u);
    const TFakeTransport::TRequest& request = net.Requests[0];
    EXPECT_EQ(request.Host, c.Host);
    EXPECT_EQ(request.Port, c.Port);
    // Gopher sends the decoded selector alone. Spartan sends the host, the selector and a content
    // length of 0, separated by spaces.
    if (c.Kind == kGopher) {
      EXPECT_EQ(Printable(request.Request), Printable(c.Selector));
      EXPECT_EQ(browser.CurrentProtocol(), TProtocol::Gopher);
      EXPECT_EQ(browser.CurrentType(), etMenu);  // a typed address is always a menu
    } else {
      EXPECT_EQ(Printable(request.Request), Printable(c.Host + " " + c.Selector + " 0"));
      EXPECT_EQ(browser.CurrentProtocol(), TProtocol::Spartan);
    }
    EXPECT_EQ(browser.CurrentHost(), c.Host);
    EXPECT_EQ(browser.CurrentPort(), c.Port);
    EXPECT_EQ(Printable(browser.CurrentSelector()), Printable(c.Selector));
    EXPECT_TRUE(window.Dialogs.empty());
    // The window showed no page before: there is no place to go back to, so no entry.
    EXPECT_TRUE(browser.History().empty());
  }
}

TEST(Go, ResolveAddressAgreesWithTheTable) {
  // The probe resolves without navigating; it must say what Go does.
  for (const TAddressCase& c : kAddresses) {
    // ResolveAddress gives protocol, host, port and selector without a window or transport, and
    // must agree case by case with the requests Go made above.
    TAddressTarget target = ResolveAddress(c.Address);
    EXPECT_EQ(target.Protocol, c.Kind) << Printable(c.Address);
    if (c.Kind == kRefused) continue;
    EXPECT_EQ(target.Host, c.Host) << Printable(c.Address);
    EXPECT_EQ(target.Port, c.Port) << Printable(c.Address);
    EXPECT_EQ(Printable(target.Selector), Printable(c.Selector)) << Printable(c.Address);
  }
}

TEST(Go, PortDigitsBeyondSixtyFourBitsEndTheCommandWithAConversionError) {
  // Digits past the 64-bit signed range, from 2^63 up, are not cut to 16 bits like smaller ports.
  // Instead they end the command with a TConvertError.
  const std::pair<std::string, std::string> cases[] = {
      {"gopher://host:9223372036854775808/", "\"9223372036854775808\" is an invalid integer"},
      {"spartan://host:99999999999999999999/a", "\"99999999999999999999\" is an invalid integer"},
      {"host:18446744073709551616", "\"18446744073709551616\" is an invalid integer"},
  };
  for (const auto& [address, message] : cases) {
    TFakeWindow window;
    TFakeTransport net;
    AnswerEverything(net);
    // Here the address sits in the window, and GoToTypedAddress reads it from there.
    window.Address = address;
    TBrowser browser(window, net, {"home.example", "fish.example"});
    try {
      browser.GoToTypedAddress();
      ADD_FAILURE() << "no error for " << address;
    } catch (const TConvertError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
    EXPECT_TRUE(net.Requests.empty());
    // The error comes before anything is shown: the window logs no call, history stays empty and
    // the typed address stays in place.
    EXPECT_TRUE(window.Log.empty()) << "the window was touched for " << address;
    EXPECT_TRUE(browser.History().empty());
    EXPECT_EQ(window.Address, address);
  }
}

TEST(PercentDecode, ReadsNothingPastThePart) {
  // Decoding a view that sits inside a longer buffer: the bytes behind it must not leak in.
  const std::string buffer = "a%4142";
  // The view ends right after the %, so the decoder sees no digits. Missing digits read as zero
  // and give a NUL.
  EXPECT_EQ(PercentDecode(std::string_view(buffer).substr(0, 2)), std::string("a\0", 2));
  // With only "%4" in view, the 1 behind it is not read: 4 and a zero digit make 0x40, which is @.
  EXPECT_EQ(PercentDecode(std::string_view(buffer).substr(0, 3)), "a@");
  EXPECT_EQ(PercentDecode(std::string_view(buffer)), "aA42");
  // A non-hex byte after % counts as a zero digit, so "%%4" reads % and 4 as 0x04, and the 1 is
  // left as text.
  EXPECT_EQ(PercentDecode("%%41"),
            "\x04"
            "1");
  // Hex digits are read in either case.
  EXPECT_EQ(PercentDecode("%fF%Ff"), "\xff\xff");
}

}  // namespace
