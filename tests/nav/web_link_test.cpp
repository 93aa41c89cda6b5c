// Web links: which `h` row selectors reach the system's web browser, and what it is given.
#include "nav/web_link.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_transport.h"
#include "fake_window.h"
#include "nav/browser.h"

using namespace tolvane::model;
using namespace tolvane::net;
using namespace tolvane::nav;

namespace {

// Opened holds what the window is handed for this selector, or nothing when the link must open
// nothing.
struct TLinkCase {
  std::string Selector;
  std::optional<std::string> Opened;
};

// Both tests use this table, so the direct check and a clicked row are held to the same answers.
// Each selector that passes is http or https with a host after the slashes, once every "URL:" is
// removed.
const TLinkCase kLinkCases[] = {
    {"URL:http://example.org/a", "http://example.org/a"},
    {"URL:https://example.org/a?b#c", "https://example.org/a?b#c"},
    // The scheme in any case; the address is handed over as it stands.
    {"URL:HTTP://EXAMPLE.ORG/", "HTTP://EXAMPLE.ORG/"},
    {"URL:hTtPs://example.org/", "hTtPs://example.org/"},
    {"https://example.org/no-prefix", "https://example.org/no-prefix"},
    // Every "URL:" goes, even one that splits the scheme.
    {"URL:URL:https://example.org/", "https://example.org/"},
    {"URL:httURL:p://example.org/", "http://example.org/"},
    {"URL:https://example.org/URL:y", "https://example.org/y"},
    // Everything else opens nothing.
    {"URL:file:///etc/passwd", std::nullopt},
    {"URL:FILE:///home/user/.ssh/id_rsa", std::nullopt},
    {"URL:javascript:alert(1)", std::nullopt},
    {"URL:data:text/html,<script>x</script>", std::nullopt},
    {"URL:ftp://example.org/file", std::nullopt},
    {"URL:mailto:someone@example.org", std::nullopt},
    {"URL:ssh://example.org", std::nullopt},
    {"URL:smb://server/share", std::nullopt},
    {"URL:x-custom-handler://run?cmd=rm", std::nullopt},
    {"URL:gopher://example.org/", std::nullopt},
    {"URL:http:example.org", std::nullopt},
    {"URL:http:/example.org", std::nullopt},
    {"URL:https//example.org", std::nullopt},
    {"URL: https://example.org/", std::nullopt},
    {"URL:\thttps://example.org/", std::nullopt},
    {"URL:httpsx://example.org/", std::nullopt},
    {"URL:http://", std::nullopt},
    {"URL:https://", std::nullopt},
    {"URL:", std::nullopt},
    {"", std::nullopt},
    {"/relative/path", std::nullopt},
    {"URL:example.org", std::nullopt},
};

// WebLinkAddress is compared optional against optional, so both an unexpected address and an
// unexpected refusal show up.
TEST(WebLinkAddress, OnlyHttpAndHttpsPass) {
  for (const TLinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.Selector);
    EXPECT_EQ(WebLinkAddress(c.Selector), c.Opened);
  }
}

TEST(WebLinkAddress, ClickedRowsOpenOnlyWhatPasses) {
  std::string menu;
  // There is one h row per case, in table order, so the row number equals the case index. The
  // closing "." line adds no row, as the size check confirms.
  for (const TLinkCase& c : kLinkCases) menu += "hLink\t" + c.Selector + "\texample.org\t70\r\n";
  menu += ".\r\n";
  TFakeWindow window;
  TFakeTransport net;
  // Every request gets the same menu, whatever its selector.
  net.Script = [&](const std::string&, int32_t, std::string_view, std::string& answer) {
    answer = menu;
    return TFetchResult{};
  };
  TBrowser browser(window, net, {"127.0.0.1", "127.0.0.1"});
  browser.GotoGopherURL(etMenu, "127.0.0.1", 70, "", false);
  ASSERT_EQ(browser.Elements().size(), std::size(kLinkCases));

  for (size_t row = 0; row < std::size(kLinkCases); ++row) {
    const TLinkCase& c = kLinkCases[row];
    SCOPED_TRACE(c.Selector);
    // The list is cleared before each click, so each row is judged only by what it opened itself.
    window.OpenedUrls.clear();
    browser.FollowRow(static_cast<int64_t>(row));
    if (c.Opened)
      EXPECT_EQ(window.OpenedUrls, std::vector<std::string>{*c.Opened});
    else
      EXPECT_TRUE(window.OpenedUrls.empty());
  }
  // A web link never fetches anything or touches the history.
  EXPECT_EQ(net.Requests.size(), 1u);
  // Both checks come after all the rows, so a single stray fetch or history entry from any row
  // fails here.
  EXPECT_TRUE(browser.History().empty());
}

}  // namespace
