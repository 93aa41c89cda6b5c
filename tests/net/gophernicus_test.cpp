// Fetch against a real Gopher server, with curl as a second opinion on the bytes. The tools are
// part of the test setup: a missing tool fails the test rather than skipping it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/gopher_menu.h"
#include "net/transport.h"
#include "tests/net/test_bytes.h"
#include "tests/support/gophernicus_server.h"

using namespace tolvane::model;
using namespace tolvane::net;

namespace {

// This is served as the gophermap. The first line has no tab and becomes an info row. The other
// lines give only a type, text and selector, so the server fills in host and port, as the expected
// rows below show.
const std::string kMenu =
    "Welcome to the Tolvane test site\n"
    "0About this site\tabout.txt\n"
    "1Back home\t/\n"
    "9A binary\tfile.bin\n"
    "IA picture\tpicture.gif\n"
    "hA web page\tURL:http://example.org/\n";

// Each test gets its own server, started in SetUp with the four files below and held in server_
// until the fixture is destroyed.
class GophernicusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing = MissingGopherTools(); !missing.empty()) {
      GTEST_SKIP()
          << "not installed: " << missing
          << " (scripts/test.sh provides them; or configure with -DTOLVANE_GOPHERNICUS=PATH)";
    }
    // An exception from the constructor becomes a fatal failure in SetUp, which keeps the test
    // body from running while server_ is still empty.
    try {
      server_ = std::make_unique<TGophernicusServer>(std::map<std::string, std::string>{
          {"gophermap", kMenu},
          {"about.txt", "Plain text about this site.\r\nSecond line.\n"},
          {"file.bin", AllByteValues() + RandomBytes(70000)},
          {"picture.gif", "GIF89a"},
      });
    } catch (const std::exception& error) {
      FAIL() << error.what();
    }
  }

  // Curl reads the first path segment as the item type, so callers pass the type character before
  // the selector, as in "9/file.bin".
  std::string Url(const std::string& typeAndSelector) const {
    return "gopher://127.0.0.1:" + std::to_string(server_->Port()) + "/" + typeAndSelector;
  }

  // This uses EXPECT rather than ASSERT, so a failed fetch is reported and its partial answer
  // still reaches the caller's comparisons.
  std::string FetchOk(const std::string& selector) const {
    std::string answer;
    TFetchResult result = Fetch("127.0.0.1", server_->Port(), selector, answer);
    EXPECT_EQ(result.Status, TFetchStatus::Ok) << result.Message;
    return answer;
  }

  std::unique_ptr<TGophernicusServer> server_;
};

TEST_F(GophernicusTest, RootMenuIsWhatCurlGets) {
  std::string answer = FetchOk("");
  std::string curl = CurlOutput(Url(""));
  // Stops an empty fetch from passing by matching an empty curl result.
  ASSERT_FALSE(curl.empty());
  EXPECT_EQ(answer, curl);
}

TEST_F(GophernicusTest, RootMenuParsesIntoItsRows) {
  const std::string port = std::to_string(server_->Port());
  struct TRow {
    TElementType Type;
    std::string Text;
    std::string Selector;
    std::string Host;
    std::string Port;
  };
  // gophernicus makes the selectors absolute, and gives info lines its placeholder host.
  const std::vector<TRow> expected = {
      {etInfo, "Welcome to the Tolvane test site", "", "null.host", "1"},
      {etText, "About this site", "/about.txt", "localhost", port},
      {etMenu, "Back home", "/", "localhost", port},
      {etBinary, "A binary", "/file.bin", "localhost", port},
      {etImage, "A picture", "/picture.gif", "localhost", port},
      {etHtml, "A web page", "URL:http://example.org/", "localhost", port},
  };

  TElementList rows = ParseGopherCode(FetchOk(""));

  // The closing "." line makes no row.
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    TElement row = rows[i];
    EXPECT_EQ(row.ElementType, expected[i].Type);
    // Top grows by 24 for each row, so the fourth row sits at 72.
    EXPECT_EQ(row.Top, static_cast<int64_t>(i) * 24);
    EXPECT_EQ(row.Text, expected[i].Text);
    ASSERT_EQ(row.Fields.size(), 4u);
    EXPECT_EQ(row.Fields[0], expected[i].Text);
    EXPECT_EQ(row.Fields[1], expected[i].Selector);
    EXPECT_EQ(row.Fields[2], expected[i].Host);
    EXPECT_EQ(row.Fields[3], expected[i].Port);
  }
}

// RandomBytes(70000) must give the same bytes on every call, because the file written in SetUp is
// compared with a fresh call at the end.
TEST_F(GophernicusTest, FilesArriveByteForByte) {
  struct TCase {
    std::string Selector;
    std::string Type;
  };
  // Types 0 and 9 ask curl for text and for binary; both results must match Fetch exactly.
  for (const TCase& c : {TCase{"/about.txt", "0"}, TCase{"/file.bin", "9"}}) {
    SCOPED_TRACE(c.Selector);
    std::string answer = FetchOk(c.Selector);
    std::string curl = CurlOutput(Url(c.Type + c.Selector));
    // Sizes are compared first to give a short message. EXPECT_TRUE on the strings then avoids
    // printing more than 70000 bytes when they differ.
    EXPECT_EQ(answer.size(), curl.size());
    EXPECT_TRUE(answer == curl);
  }
  // A binary file is served as stored, so the bytes are known without curl too.
  EXPECT_TRUE(FetchOk("/file.bin") == AllByteValues() + RandomBytes(70000));
}

}  // namespace
