/*
 * Checks that ParseGopherCode turns a Gopher answer into rows: lines split on LF with CRs dropped,
 * a line starting with a dot ends the menu, the first byte picks the row's kind and TABs split the
 * fields. Rows are compared as DescribeRows strings, where the number before the @ is the row's
 * kind code, not the type byte ('0' gives 0, '1' gives 2, 'i' gives 1), and the number after it is
 * the row's top. Later tests check that rows either view the answer's bytes or own a copy, and
 * stay valid when the list is moved or copied.
 */
#include "model/gopher_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

#include "rows_matcher.h"

using namespace tolvane::model;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Tops step down by 24 per line, 0, 24 and 48, and the closing dot line gives no row.
TEST(ParseGopherCode, RfcMenuWithCrLfAndClosingDot) {
  const std::string menu =
      "0About\t/about.txt\texample.org\t70\r\n"
      "1Docs\t/docs\texample.org\t7070\r\n"
      "iWelcome\t\terror.host\t1\r\n"
      ".\r\n";
  EXPECT_THAT(
      DescribeRows(ParseGopherCode(menu)),
      ElementsAre("0@0:About|About|/about.txt|example.org|70",
                  "2@24:Docs|Docs|/docs|example.org|7070", "1@48:Welcome|Welcome||error.host|1"));
  // LF alone as the line end gives the same rows.
  std::string lfMenu = menu;
  // std::erase removes every CR, leaving bare LF line ends.
  std::erase(lfMenu, '\r');
  EXPECT_EQ(DescribeRows(ParseGopherCode(lfMenu)), DescribeRows(ParseGopherCode(menu)));
}

TEST(ParseGopherCode, LineCountsAndTheEndOfTheMenu) {
  struct Case {
    const char* name;
    std::string menu;
    std::vector<std::string> rows;
  };
  // An empty line is described with -32 in place of a top; only LF splits, so a trailing LF leaves
  // one more empty line and so one more blank row.
  const std::vector<Case> cases = {
      {"dot alone", ".", {}},
      {"empty text gives one blank row", "", {"1@-32:"}},
      {"no end, no final break", "ia\nib", {"1@0:a|a", "1@24:b|b"}},
      {"final break adds a blank row", "ia\nib\n", {"1@0:a|a", "1@24:b|b", "1@-32:"}},
      {"CR alone splits nothing", "ia\rib\ric", {"1@0:aibic|aibic"}},
      {"lines after the dot are ignored", "ia\n.\nib\n", {"1@0:a|a"}},
      {"any line starting with a dot ends it", "ia\n..\nib", {"1@0:a|a"}},
      {"dot with text ends it", "ia\n.hidden\tx\nib", {"1@0:a|a"}},
      {"empty line mid-menu is a blank row", "ia\n\nib", {"1@0:a|a", "1@-32:", "1@48:b|b"}},
      {"line of CRs only is blank", "ia\n\r\r\nib", {"1@0:a|a", "1@-32:", "1@48:b|b"}},
      {"info line alone", "i", {"1@0:|"}},
      {"type character alone", "1", {"2@0:|"}},
      {"info text stops at the first TAB", "ihello\tworld", {"1@0:hello|hello|world"}},
      {"empty fields are kept", "1a\t\tb\t", {"2@0:a|a||b|"}},
      {"space type is unknown", " x\ty", {"6@0:x|x|y"}},
  };
  for (const Case& c : cases)
    EXPECT_THAT(DescribeRows(ParseGopherCode(c.menu)), ElementsAreArray(c.rows)) << c.name;
}

TEST(ParseGopherCode, TypeCharacters) {
  // Bytes above 0x7F too: the kind must not be looked up by a negative char.
  const std::string kinds = "0159I7hi2348+TgH \x80\xff";
  // One expected kind per byte of kinds, in order; every byte past the first eight is etUnknown,
  // the space and the two high bytes included.
  const std::vector<TElementType> expected = {etText,    etMenu,    etBinary,  etBinary,  etImage,
                                              etSearch,  etHtml,    etInfo,    etUnknown, etUnknown,
                                              etUnknown, etUnknown, etUnknown, etUnknown, etUnknown,
                                              etUnknown, etUnknown, etUnknown, etUnknown};
  ASSERT_EQ(kinds.size(), expected.size());
  std::string menu;
  // Each line ends with LF, so the parse gives one blank row past the last kind, which the size
  // check counts.
  for (char k : kinds) menu += std::string(1, k) + "x\n";
  TElementList rows = ParseGopherCode(menu);
  ASSERT_EQ(rows.size(), kinds.size() + 1);
  for (size_t i = 0; i < kinds.size(); ++i)
    EXPECT_EQ(rows[i].ElementType, expected[i]) << "type character " << kinds[i];
}

TEST(ParseGopherCode, KeepsEveryOtherByte) {
  // The length 16 is passed so the embedded NUL does not end the literal; the line holds NUL,
  // control and high bytes in its text and an empty field between two TABs.
  const std::string menu("1n\0l\x01\xff\xc3\xa9\tsel\t\th\n", 16);
  TElementList rows = ParseGopherCode(menu);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Text, std::string_view("n\0l\x01\xff\xc3\xa9", 7));
  // Fields[0] repeats the display text, and the three TAB-separated fields follow it.
  ASSERT_EQ(rows[0].Fields.size(), 4u);
  EXPECT_EQ(rows[0].Fields[1], "sel");
  EXPECT_EQ(rows[0].Fields[2], "");
  EXPECT_EQ(rows[0].Fields[3], "h");
}

TEST(ParseGopherCode, RowsStayValidWhenTheListIsMoved) {
  std::string menu;
  // Each of the 1000 lines ends with CR LF, so the empty piece after the last one makes row 1000 a
  // blank row.
  for (int i = 0; i < 1000; ++i) menu += "1item " + std::to_string(i) + "\t/s\th\t70\r\n";
  TElementList rows = ParseGopherCode(menu);
  // Moving the list must leave the rows' text readable, not pointing at freed bytes.
  TElementList moved = std::move(rows);
  ASSERT_EQ(moved.size(), 1001u);
  EXPECT_EQ(moved[999].Text, "item 999");
  // Tops keep the step of 24 per row over a long menu.
  EXPECT_EQ(moved[999].Top, 999 * 24);
  EXPECT_THAT(moved[1000].Text, IsEmpty());
}

// The rows view the menu's own bytes where a line is taken unchanged, and hold a copy only of a
// line that lost a CR from its middle; either way the bytes live as long as the rows.
TEST(ParseGopherCode, RowsViewTheAnswerUnlessACrIsDropped) {
  // Row 1 has CRs inside its text and its selector, so its text is a copy; row 2 keeps a trailing
  // empty field; row 3 is the blank line before the closing dot.
  auto menu = std::make_shared<const std::string>(
      "1Plain\t/p\th\t70\r\n"
      "0Mid\rCR\t/m\r\th\t70\r\n"
      "iLF only\t\t\t\n"
      "\r\n"
      ".\r\n");
  const char* begin = menu->data();
  const char* end = begin + menu->size();
  // Tells whether a view starts inside the answer's own buffer.
  auto inAnswer = [&](std::string_view text) { return text.data() >= begin && text.data() < end; };

  TElementList rows = ParseGopherCode(menu);
  // Dropping the test's reference must leave the bytes alive, since the rows still read them
  // below.
  menu.reset();  // the list keeps the bytes alive
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(inAnswer(rows[0].Text));
  EXPECT_TRUE(inAnswer(rows[0].Fields[3]));
  EXPECT_FALSE(inAnswer(rows[1].Text));
  EXPECT_TRUE(inAnswer(rows[2].Text));

  EXPECT_EQ(rows[1].Text, "MidCR");
  EXPECT_THAT((std::vector<std::string_view>{rows[1].Fields[0], rows[1].Fields[1],
                                             rows[1].Fields[2], rows[1].Fields[3]}),
              ElementsAre("MidCR", "/m", "h", "70"));
  EXPECT_EQ(rows[2].Fields.size(), 4u);
  EXPECT_EQ(rows[2].Fields[3], "");
  EXPECT_EQ(rows[3].Top, BlankRowTop);
  EXPECT_TRUE(rows[3].Fields.empty());

  // A copy shares the viewed bytes and still reads them after the original is gone.
  auto copy = std::make_unique<TElementList>(rows);
  // Assigning an empty list drops the original's hold on the bytes, so only the copy keeps them.
  rows = TElementList();
  EXPECT_EQ((*copy)[0].Fields[1], "/p");
  EXPECT_EQ((*copy)[1].Fields[1], "/m");
}
