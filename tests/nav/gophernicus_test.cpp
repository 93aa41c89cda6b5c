// End to end against a real Gopher server (Debian's gophernicus on loopback): the browser
// follows items of its root menu as a user would click them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fake_transport.h"
#include "fake_window.h"
#include "nav/browser.h"
#include "tests/support/gophernicus_server.h"

using namespace tolvane::model;
using namespace tolvane::nav;

namespace {

std::string Binary() {
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
  return bytes;
}

class GophernicusNavigation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing = MissingGopherTools(); !missing.empty()) {
      GTEST_SKIP()
          << "not installed: " << missing
          << " (scripts/test.sh provides them; or configure with -DTOLVANE_GOPHERNICUS=PATH)";
    }
    try {
      server_ = std::make_unique<TGophernicusServer>(std::map<std::string, std::string>{
          {"gophermap",
           "Tolvane navigation test\n0About\tabout.txt\n1Docs\tdocs\n9Data\tdata.bin\n"},
          {"about.txt", "First line\r\nSecond\tline\n"},
          {"docs/gophermap", "Inside docs\n0Guide\tguide.txt\n"},
          {"docs/guide.txt", "Guide text\n"},
          {"data.bin", Binary()},
      });
    } catch (const std::exception& error) {
      FAIL() << error.what();
    }
    port_ = std::to_string(server_->Port());
    window_.Address = "gopher://127.0.0.1:" + port_ + "/";
    browser_.GoToTypedAddress();
    ASSERT_EQ(window_.Status, "Request loaded successfully.");
  }

  int64_t Row(const std::string& text) const {
    const TElementList& rows = browser_.Elements();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Text == text) return static_cast<int64_t>(i);
    ADD_FAILURE() << "no row " << text;
    return -1;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (size_t i = 0; i < browser_.Elements().size(); ++i)
      texts.emplace_back(browser_.Elements()[i].Text);
    return texts;
  }

  std::unique_ptr<TGophernicusServer> server_;
  std::string port_;
  TFakeWindow window_;
  TFakeTransport net_;
  TBrowser browser_{window_, net_, {"127.0.0.1", "127.0.0.1"}};
};

TEST_F(GophernicusNavigation, FollowsATextItemOfTheRootMenuAndComesBack) {
  std::vector<std::string> root = Texts();
  EXPECT_EQ(root.front(), "Tolvane navigation test");

  browser_.FollowRow(Row("About"));

  // No "." line closes the document, so its last line break leaves an empty row.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"First line", "Second        line", ""}));
  EXPECT_EQ(browser_.CurrentType(), etText);
  // The menu names the server "localhost", and the row's host is what is followed.
  EXPECT_EQ(window_.Address, "gopher://localhost:" + port_ + "/about.txt");
  EXPECT_EQ(window_.Status, "Request loaded successfully.");
  EXPECT_TRUE(window_.Dialogs.empty());

  browser_.GoBack();
  EXPECT_EQ(Texts(), root);
  EXPECT_EQ(window_.Address, "gopher://127.0.0.1:" + port_ + "/");
  // The typed address was the first page shown: nothing before it was recorded.
  EXPECT_TRUE(browser_.History().empty());
}

TEST_F(GophernicusNavigation, FollowsAMenuItemOfTheRootMenuIntoItsItems) {
  browser_.FollowRow(Row("Docs"));

  ASSERT_EQ(browser_.CurrentType(), etMenu);
  EXPECT_EQ(Texts().front(), "Inside docs");
  EXPECT_EQ(browser_.PageSource()[0].substr(0, 12), "iInside docs");
  EXPECT_EQ(window_.Address, "gopher://localhost:" + port_ + "/docs");

  browser_.FollowRow(Row("Guide"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Guide text", ""}));
  // The root menu and the docs menu; the window had shown nothing before the root.
  EXPECT_EQ(browser_.History().size(), 2u);
}

TEST_F(GophernicusNavigation, DownloadsABinaryItemByteForByte) {
  const std::string path =
      testing::TempDir() + "tolvane_nav_gophernicus_" + std::to_string(getpid()) + ".bin";
  window_.SaveAnswer = path;

  browser_.FollowRow(Row("Data"));

  EXPECT_EQ(window_.SaveSuggestions, std::vector<std::string>{"data.bin"});
  std::ifstream in(path, std::ios::binary);
  std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(written, Binary());
  EXPECT_EQ(Texts().front(), "Tolvane navigation test");
  std::remove(path.c_str());
}

}  // namespace
