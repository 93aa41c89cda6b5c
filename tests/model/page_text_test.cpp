// What copying a selection gives: the answer's own lines, whatever the wrap and the TAB expansion
// made of them on screen.
#include "model/page_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/gopher_menu.h"
#include "model/page.h"
#include "model/text_page.h"

using namespace tolvane::model;

namespace {

// 80 bytes, the width the rows wrap at.
const std::string k80(80, 'a');

// Builds the page in one pass after the whole answer is in.
TElementList RowsOf(TPageKind kind, const std::string& answer) {
  return BuildPage(kind, std::string(answer)).Rows;
}

// As the window gets a page: built chunk by chunk while the answer arrives, 7 bytes at a time.
TElementList RowsFedInChunks(TPageKind kind, const std::string& answer) {
  TPageBuilder builder(kind);
  std::string received;
  for (size_t at = 0; at < answer.size(); at += 7) {
    received.append(answer, at, 7);
    // shrink_to_fit can move the bytes after each chunk, so rows fed this way are built over a
    // buffer that moves as it grows.
    received.shrink_to_fit();
    builder.Feed(received);
  }
  // Finish takes the whole received text, and only its rows are kept.
  return builder.Finish(std::move(received)).Rows;
}

// The end point one row past the last row stands for the page's end, so the whole page is copied.
std::string All(const TElementList& rows) {
  return PageText(rows, {0, 0}, {static_cast<int64_t>(rows.size()), 0});
}

const char* KindName(TPageKind kind) {
  return kind == TPageKind::GopherMenu   ? "menu"
         : kind == TPageKind::GopherText ? "text"
                                         : "spartan";
}

}  // namespace

TEST(PageText, AWholePageGivesTheAnswersLinesEachEndedByALineFeed) {
  struct Case {
    const char* name;
    TPageKind kind;
    std::string answer;
    std::string copied;
  };
  // Text pages show a line starting with two dots as one dot and end at the line "."; bytes that
  // are not UTF-8 come back as U+FFFD, EF BF BD; a menu copies only its display texts.
  const std::vector<Case> cases = {
      {"text: CR LF and LF", TPageKind::GopherText, "one\r\ntwo\n", "one\ntwo\n"},
      {"text: TABs come back", TPageKind::GopherText, "a\tb\r\n\t\n", "a\tb\n\t\n"},
      {"text: a wrapped line is joined", TPageKind::GopherText, k80 + "bbbbb\nnext\n",
       k80 + "bbbbb\nnext\n"},
      {"text: a continuation keeps its blanks", TPageKind::GopherText, k80 + "   z\n",
       k80 + "   z\n"},
      {"text: a blank rest is not shown, so not copied", TPageKind::GopherText, k80 + "  \t \n",
       k80 + "\n"},
      {"text: a long TAB line wraps and joins", TPageKind::GopherText,
       std::string(100, '\t') + "x\n", std::string(100, '\t') + "x\n"},
      {"text: dots as shown, the line '.' ends it", TPageKind::GopherText, "..a\n..\n.\nafter\n",
       ".a\n.\n"},
      {"text: no line end at the end", TPageKind::GopherText, "last", "last\n"},
      {"text: an empty line before the end is kept", TPageKind::GopherText, "A\n\n", "A\n\n"},
      {"text: empty", TPageKind::GopherText, "", ""},
      {"text: a character cut by the wrap is whole again", TPageKind::GopherText,
       std::string(79, 'a') + "\xC3\xA9" + "b\n", std::string(79, 'a') + "\xC3\xA9" + "b\n"},
      {"text: bytes that are not UTF-8 as shown", TPageKind::GopherText,
       "a\xFF"
       "b\xC3\n",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\n"},
      {"text: CRs inside a line are dropped, its TAB kept", TPageKind::GopherText, "a\tb\rc\nd\n",
       "a\tbc\nd\n"},
      {"spartan: header and body, no trailing blank rows", TPageKind::Spartan,
       "20 text/gemini\r\nhello\tworld\r\n", "20 text/gemini\nhello\tworld\n"},
      {"spartan: empty lines kept, last line ended", TPageKind::Spartan, "a\n\n\nb", "a\n\n\nb\n"},
      {"spartan: a wrapped line is joined", TPageKind::Spartan, std::string(200, 'x') + "\n",
       std::string(200, 'x') + "\n"},
      {"spartan: a dot line is a line", TPageKind::Spartan, ".\n..\n", ".\n..\n"},
      {"menu: display texts, blank rows empty", TPageKind::GopherMenu,
       "1Docs\t/docs\th\t70\r\niInfo \xFF\t\t\t\r\n\r\n0x\t/x\th\t70\r\n.\r\n",
       "Docs\nInfo \xEF\xBF\xBD\n\nx\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(All(RowsOf(c.kind, c.answer)), c.copied);
    // The same text must come back whether the rows were built in one pass or fed 7 bytes at a
    // time.
    EXPECT_EQ(All(RowsFedInChunks(c.kind, c.answer)), c.copied);
  }
}

TEST(PageText, APartOfThePageGivesTheCharactersSelectedOnScreen) {
  const std::string wrapped = std::string(78, 'a') + "bcde" + "\n" + "x\ty\n" + "last\n";
  // Rows of `wrapped`: 0 "a…abc" (80), 1 "de", 2 "x" + 8 spaces + "y", 3 "last".
  struct Case {
    const char* name;
    TTextPoint from;
    TTextPoint to;
    std::string copied;
  };
  // Row 0 column 78 is b, so {0, 78} to {1, 1} takes b, c and the d that starts the wrapped piece,
  // with no LF since both rows are one line of the answer. In row 2 the TAB fills columns 1 to 8,
  // so any point inside it takes the whole TAB.
  const std::vector<Case> cases = {
      {"across the wrap: no line end", {0, 78}, {1, 1}, "bcd"},
      {"up to the start of the next piece", {0, 0}, {1, 0}, std::string(78, 'a') + "bc"},
      {"a whole line through its end", {0, 76}, {2, 0}, "aabcde\n"},
      {"inside a TAB's spaces takes the TAB", {2, 3}, {2, 5}, "\t"},
      {"the TAB and the letter after it", {2, 1}, {2, 10}, "\ty"},
      {"from a row's end over a line end", {2, 10}, {3, 2}, "\nla"},
      {"the last row and the end of the page", {3, 1}, {4, 0}, "ast\n"},
      {"past the rows is the page's end", {3, 0}, {99, 7}, "last\n"},
      {"nothing", {1, 1}, {1, 1}, ""},
  };
  for (TPageKind kind : {TPageKind::GopherText, TPageKind::Spartan}) {
    const TElementList rows = RowsOf(kind, wrapped);
    for (const Case& c : cases) {
      // Spartan rows keep the TAB byte, so row 2 has other columns there.
      if (kind == TPageKind::Spartan && c.from.Row == 2) continue;
      SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.name);
      EXPECT_EQ(PageText(rows, c.from, c.to), c.copied);
    }
  }
  const TElementList spartan = RowsOf(TPageKind::Spartan, wrapped);
  // In Spartan rows the TAB is one column, so column 2 is y and column 3 the row's end.
  EXPECT_EQ(PageText(spartan, {2, 1}, {2, 3}), "\ty");
  EXPECT_EQ(PageText(spartan, {2, 3}, {3, 2}), "\nla");
  // The closing dot gives no row, so this menu has two rows and row 2 is the page's end.
  const TElementList menu = RowsOf(TPageKind::GopherMenu, "1Docs\t/d\th\t70\niInfo\t\t\t\n.\n");
  EXPECT_EQ(PageText(menu, {0, 1}, {1, 2}), "ocs\nIn");
  EXPECT_EQ(PageText(menu, {1, 0}, {2, 0}), "Info\n");
}

// Rows whose text had to be copied (TABs expanded) do not say where they lie in the answer: the
// copy finds its place from the nearest row before that does, however far back.
TEST(PageText, RowsFarFromAViewedRowAreFoundInTheAnswer) {
  std::string answer = "plain start\n";
  std::string tabbed;
  for (int i = 0; i < 5000; ++i) tabbed.append("\t").append(std::to_string(i)).append("\n");
  answer += tabbed + k80 + "\tend\n";
  for (TPageKind kind : {TPageKind::GopherText, TPageKind::Spartan}) {
    SCOPED_TRACE(KindName(kind));
    const TElementList rows = RowsFedInChunks(kind, answer);
    // Row 0 is the plain start, so row n holds the line for n - 1: rows 4001 and 4002 are "\t4000"
    // and "\t4001".
    EXPECT_EQ(PageText(rows, {4001, 0}, {4003, 0}), "\t4000\n\t4001\n");
    // The last line's second piece, a TAB and "end", and the page's end.
    EXPECT_EQ(PageText(rows, {5002, 0}, {5003, 0}), "\tend\n");
    // Column 79 is the last of the 80 letters before the wrap; the end at column 1 of the next
    // piece falls inside or just after its TAB, and either way takes the TAB.
    EXPECT_EQ(PageText(rows, {5001, 79}, {5002, 1}), "a\t");
    // Copying all rows gives the answer back byte for byte, TABs included.
    EXPECT_EQ(All(rows), answer);
  }
  // Every row copied, none viewed: the answer is read from its start.
  const TElementList allTabs = RowsOf(TPageKind::GopherText, tabbed);
  // With no viewed row at all, the line for row 4999 is found by reading from the answer's start.
  EXPECT_EQ(PageText(allTabs, {4999, 0}, {5000, 0}), "\t4999\n");
}

TEST(PageText, StepsOfAFewRowsGiveWhatOneStepGives) {
  std::string answer;
  // Line i holds i % 170 copies of one letter, with a TAB on every seventh line, so some lines are
  // empty, some wrap and some carry a TAB.
  for (int i = 0; i < 300; ++i)
    answer += std::string(static_cast<size_t>(i % 170), static_cast<char>('a' + i % 26)) +
              (i % 7 == 0 ? "\t" : "") + "\r\n";
  for (TPageKind kind : {TPageKind::GopherMenu, TPageKind::GopherText, TPageKind::Spartan}) {
    SCOPED_TRACE(KindName(kind));
    const TElementList rows = RowsOf(kind, answer);
    const TTextPoint from{3, 2};
    const TTextPoint to{static_cast<int64_t>(rows.size()) - 5, 1};
    TPageTextWriter writer(rows, from, to);
    std::string stepped;
    int steps = 0;
    while (!writer.Step(3, stepped)) ++steps;
    // More than 50 steps shows the work was split up rather than done in one call.
    EXPECT_GT(steps, 50);
    EXPECT_EQ(stepped, PageText(rows, from, to));
    EXPECT_FALSE(stepped.empty());
  }
}
