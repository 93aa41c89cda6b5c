/*
 * Tests how text pages become rows, both for Gopher text and for Spartan pages. Each goes through
 * its convert-then-parse pipeline and through the one-pass GopherTextRows or SpartanTextRows. The
 * tables fix wrapping at 80 bytes, tab expansion, dot lines, row tops and the blank rows Spartan
 * adds, and are mostly compared through DescribeRows strings. A last test checks that both routes
 * give the same rows on fixed and generated texts.
 */
#include "model/text_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/gopher_menu.h"
#include "rows_matcher.h"

using namespace tolvane::model;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The expected strings show each text line as a row of kind 1 whose one field repeats its text.
TElementList GopherText(const std::string& text) {
  return ParseGopherCode(ConvertGopherCode(text));
}
TElementList SpartanPage(const std::string& text) {
  return ParseSpartanCode(ConvertSpartanCode(text));
}
std::vector<std::string> Texts(const TElementList& rows) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < rows.size(); ++i) texts.emplace_back(rows[i].Text);
  return texts;
}

// One full width of 80 visible bytes, the base of most wrap cases.
const std::string k80(80, 'a');

}  // namespace

TEST(TextWrap, PiecesOf80BytesWhileTheRestHoldsAVisibleByte) {
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> pieces;
  };
  // Trailing blanks are dropped only when nothing visible follows. After k80, 200 spaces and a z
  // make 201 bytes, cut into 80, 80 and 41, the last being 40 spaces and the z.
  const std::vector<Case> cases = {
      {"exactly 80", k80, {k80}},
      {"81st byte alone", k80 + "b", {k80, "b"}},
      {"160 bytes", k80 + k80, {k80, k80}},
      {"161 bytes", k80 + k80 + "c", {k80, k80, "c"}},
      {"100 spaces", std::string(100, ' '), {std::string(80, ' ')}},
      {"trailing blanks dropped", k80 + "  \t \x01 ", {k80}},
      {"continuation keeps its blanks", k80 + "   z", {k80, "   z"}},
      {"long blank run before a letter",
       k80 + std::string(200, ' ') + "z",
       {k80, std::string(80, ' '), std::string(80, ' '), std::string(40, ' ') + "z"}},
      {"high bytes count as visible", k80 + "\x80", {k80, "\x80"}},
      {"no-break space counts as visible", k80 + "  \xa0", {k80, "  \xa0"}},
      {"NUL and every byte up to 32 are blank", k80 + std::string("\0\0 \x1f\x01 ", 6), {k80}},
      {"33 counts as visible", k80 + "   !", {k80, "   !"}},
      {"a character straddling byte 80 is cut",
       std::string(79, 'a') + "\xc3\xa9",
       {std::string(79, 'a') + "\xc3", "\xa9"}},
  };
  // Each case must give the same pieces in both pipelines, with Spartan adding one blank row.
  for (const Case& c : cases) {
    std::vector<std::string> spartan = c.pieces;
    spartan.push_back("");  // every Spartan page ends with a blank row
    EXPECT_THAT(Texts(GopherText(c.line)), ElementsAreArray(c.pieces)) << c.name;
    EXPECT_THAT(Texts(SpartanPage(c.line)), ElementsAreArray(spartan)) << c.name;
  }
}

TEST(TextWrap, TabsExpandInGopherTextButStayInSpartan) {
  EXPECT_THAT(Texts(GopherText("\t")), ElementsAre(std::string(8, ' ')));
  EXPECT_THAT(Texts(GopherText(std::string(80, '\t'))), ElementsAre(std::string(640, ' ')));
  // The 81st tab would start a piece holding only blanks, so it is dropped like other trailing
  // blanks.
  EXPECT_THAT(Texts(GopherText(std::string(81, '\t'))), ElementsAre(std::string(640, ' ')));
  EXPECT_THAT(Texts(GopherText("a\tb")), ElementsAre("a        b"));
  EXPECT_THAT(Texts(SpartanPage("a\tb")), ElementsAre("a\tb", ""));
  // A TAB counts as one byte of the 80.
  EXPECT_THAT(Texts(GopherText(std::string("\t").append(80, 'x'))),
              ElementsAre(std::string(8, ' ') + std::string(79, 'x'), "x"));
}

TEST(ConvertGopherCode, DotLinesAndRows) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> rows;
  };
  // Gopher rows stand 24 apart (0, 24, 48), and an empty line still takes its slot.
  const std::vector<Case> cases = {
      {"stops at a lone dot", "a\n.\nb\n", {"1@0:a|a"}},
      {"dot-space and dot-text are shown", ". \n.x\n", {"1@0:. |. ", "1@24:.x|.x", "1@48:|"}},
      {"double dots lose one", "..\n...\n", {"1@0:.|.", "1@24:..|..", "1@48:|"}},
      {"empty line is an empty row in its slot", "a\n\nb", {"1@0:a|a", "1@24:|", "1@48:b|b"}},
      {"final break gives an empty row", "a\n", {"1@0:a|a", "1@24:|"}},
      {"closing dot gives none", "a\r\n.\r\n", {"1@0:a|a"}},
      {"empty text", "", {"1@0:|"}},
      {"CR LF and lone CR", "a\r\nb\rc", {"1@0:a|a", "1@24:bc|bc"}},
  };
  for (const Case& c : cases)
    EXPECT_THAT(DescribeRows(GopherText(c.text)), ElementsAreArray(c.rows)) << c.name;
  // The line gets an i in front and keeps its LF, and the code is closed by a dot line ended with
  // CR LF.
  EXPECT_EQ(ConvertGopherCode("x"), "ix\n.\r\n");
}

TEST(ConvertSpartanCode, EveryLineKeptAndBlankRowsAtTheEnd) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> rows;
  };
  // Spartan blank rows carry top -32 while the following row keeps its slot, so in "a\n\nb" the b
  // sits at 48. The added line break gives every page one extra blank row after its last line.
  const std::vector<Case> cases = {
      {"header and body",
       "2 text/gemini\r\nHello\r\n",
       {"1@0:2 text/gemini", "1@24:Hello", "1@-32:", "1@-32:"}},
      {"dots unchanged", ".\n..\n...", {"1@0:.", "1@24:..", "1@48:...", "1@-32:"}},
      {"empty line is a blank row", "a\n\nb", {"1@0:a", "1@-32:", "1@48:b", "1@-32:"}},
      {"empty text", "", {"1@-32:", "1@-32:"}},
      {"error status shown as text", "4 not found\r\n", {"1@0:4 not found", "1@-32:", "1@-32:"}},
  };
  for (const Case& c : cases)
    EXPECT_THAT(DescribeRows(SpartanPage(c.text)), ElementsAreArray(c.rows)) << c.name;
  EXPECT_EQ(ConvertSpartanCode("a\tb\n"), "a\tb\n\n");
}

TEST(ParseSpartanCode, NoTypeCharactersNoEndLineNoFields) {
  // Parsing Spartan code reads the type character, the tab and the lone dot as plain text.
  EXPECT_THAT(DescribeRows(ParseSpartanCode("1menu\tx\n.\nz")),
              ElementsAre("1@0:1menu\tx", "1@24:.", "1@48:z"));
}

TEST(TextRows, OnePassEqualsThePipelineOnAnyText) {
  std::vector<std::string> texts = {"",       ".",        "..",      "a\n.\nb", "\n\n",
                                    "\t\t\r", "x\r\r\ny", k80 + " ", "2 ok\r\n"};
  // Random texts over the bytes that matter to wrapping and splitting.
  const std::string alphabet = std::string("ab .\t\r\n\x01\xc3 ", 11);
  uint32_t seed = 12345;
  for (int n = 0; n < 300; ++n) {
    std::string text;
    // Lengths run from 0 to 399. The seed steps once more after each text, so the next length
    // comes from a fresh value.
    const int length = static_cast<int>(seed % 400);
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      // The upper bits of the linear congruential step pick the byte, since its low bits repeat
      // with short periods.
      text += alphabet[(seed >> 16) % alphabet.size()];
    }
    seed = seed * 1103515245u + 12345u;
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    EXPECT_EQ(DescribeRows(GopherTextRows(text)), DescribeRows(GopherText(text))) << text;
    EXPECT_EQ(DescribeRows(SpartanTextRows(text)), DescribeRows(SpartanPage(text))) << text;
  }
}
