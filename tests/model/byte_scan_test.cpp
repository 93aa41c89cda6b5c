// The counts and the one-pass line scan against plain byte-by-byte readings of the same rules, over
// texts of every length around the 16- and 64-byte blocks and the counters' flush. Built twice:
// over SSE2 and over the plain loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/byte_scan.h"
#include "model/line_scan.h"
#include "model/page_source.h"
#include "model/split.h"

using namespace tolvane::model;

namespace {

// Texts made mostly of line-end bytes, some long enough to need the counts' byte-wide counters
// summed (after 255 blocks of 16 bytes) more than once, and sizes around each block of 16 and 64.
std::vector<std::string> Texts() {
  std::mt19937 random(11);
  const char alphabet[] = {'\n', '\r', '\t', 'a', '\xff', '\0'};
  std::vector<std::string> texts;
  for (size_t size :
       {0, 1, 2, 15, 16, 17, 31, 63, 64, 65, 127, 129, 4031, 4032, 4033, 4079, 4080, 4081, 9000}) {
    std::string text;
    for (size_t i = 0; i < size; ++i) text += alphabet[random() % sizeof(alphabet)];
    texts.push_back(text);
  }
  texts.push_back(std::string(10000, '\r'));
  texts.push_back(std::string(10000, '\n'));
  std::string crlf;
  for (int i = 0; i < 3000; ++i) crlf += "\r\n";
  texts.push_back(crlf);
  return texts;
}

size_t Plain(const std::string& text, char c) {
  size_t count = 0;
  for (char b : text) count += b == c;
  return count;
}

}  // namespace

// The switch is obeyed: the plain build takes the plain loops even where SSE2 is there.
TEST(ByteScan, TakesTheRoadItWasBuiltFor) {
#if defined(TOLVANE_PLAIN_SCAN) || !defined(__SSE2__)
  EXPECT_EQ(TOLVANE_SSE2_SCAN, 0);
#else
  EXPECT_EQ(TOLVANE_SSE2_SCAN, 1);
#endif
}

TEST(ByteScan, CountsAgreeWithAPlainCount) {
  for (const std::string& text : Texts()) {
    SCOPED_TRACE(text.size());
    for (const char c : {'\n', '\r', '\t', '\xff', '\0'})
      EXPECT_EQ(CountByte(text, c), Plain(text, c));
    size_t crLfs = 0;
    for (size_t i = 1; i < text.size(); ++i) crLfs += text[i - 1] == '\r' && text[i] == '\n';
    EXPECT_EQ(CountCrLf(text), crLfs);
    const TLineByteCounts counts = CountLineBytes(text);
    EXPECT_EQ(counts.Lfs, Plain(text, '\n'));
    EXPECT_EQ(counts.Crs, Plain(text, '\r'));
    EXPECT_EQ(counts.Tabs, Plain(text, '\t'));
  }
}

TEST(ByteScan, OnePassFindsWhatTheSeparateRulesAndCountsFind) {
  for (const std::string& text : Texts()) {
    for (const bool toEnd : {false, true}) {
      SCOPED_TRACE(::testing::Message() << text.size() << (toEnd ? " to the end" : ""));
      std::vector<std::string> expectedLines;
      ForEachLineOf(text, toEnd, [&](std::string_view line) {
        expectedLines.emplace_back(line);
        return true;
      });
      TPageSource source;
      source.AddText(text);
      std::vector<size_t> expectedStarts;
      for (size_t i = 0; i < source.size(); ++i)
        expectedStarts.push_back(static_cast<size_t>(source[i].data() - source.Text().data()));
      // Whole lines only, unless the last one counts too.
      const size_t lastLf = text.rfind('\n');
      const std::string_view whole =
          toEnd ? std::string_view(text)
                : std::string_view(text).substr(0, lastLf == std::string::npos ? 0 : lastLf + 1);

      std::vector<std::string> lines;
      std::vector<size_t> starts;
      const TLineScanResult scan = ScanLines(
          text, {.VisitTail = toEnd, .VisitLines = true, .VisitStarts = true},
          [&](std::string_view line) {
            lines.emplace_back(line);
            return true;
          },
          [&](size_t at) { starts.push_back(at); });
      EXPECT_EQ(lines, expectedLines);
      EXPECT_EQ(starts, expectedStarts);
      EXPECT_EQ(scan.Altered, whole.empty() ? 0 : AlteredLineBytes(whole));
      EXPECT_EQ(scan.Counts.Lfs, Plain(text, '\n'));
      EXPECT_EQ(scan.Counts.Crs, Plain(text, '\r'));
      EXPECT_EQ(scan.Counts.Tabs, Plain(text, '\t'));

      // A visit that ends the lines stops them, while the altered bytes still count every line.
      size_t visited = 0;
      const TLineScanResult afterStop = ScanLines(
          text, {.VisitTail = toEnd, .VisitLines = true, .VisitStarts = false},
          [&](std::string_view) { return ++visited < 3; }, [](size_t) {});
      EXPECT_EQ(visited, std::min<size_t>(3, expectedLines.size()));
      EXPECT_EQ(afterStop.Altered, scan.Altered);
    }
  }
}
