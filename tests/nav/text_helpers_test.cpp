/*
 * Checks the small text helpers used by navigation code: integer parsing with a fallback, the file
 * name at the end of a selector, replacing a pattern everywhere, and a prefix test that ignores
 * case. Each test runs a table of inputs through one helper and compares the results, printing the
 * input when a case fails.
 */
#include "nav/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace tolvane::nav;

namespace {

struct TIntCase {
  std::string Text;
  int32_t Expected;
};

// No case in the table parses to this value, so a fallback can never pass for a real parse.
constexpr int32_t kDefault = -999;

TEST(StrToIntDef, ReadsNumbersAndFallsBackOnAnythingElse) {
  // The prefixes $, 0x and a bare x read hex, & reads octal and % reads binary, so "&17" is 15 and
  // "%101" is 5. A digit outside the base, as in "&8" or "%102", or a value outside the int32_t
  // range gives the fallback. Leading blanks are allowed; trailing ones and a leading newline are
  // not.
  const TIntCase cases[] = {
      {"71", 71},
      {" 71", 71},
      {"\t 71", 71},
      {"+71", 71},
      {"-71", -71},
      {"0070", 70},
      {"0", 0},
      {"$1F", 31},
      {"$1f", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"x10", 16},
      {"X10", 16},
      {"&17", 15},
      {"%101", 5},
      {"-$10", -16},
      {" +&7", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", 2147483647},
      // Everything below gives the default.
      {"", kDefault},
      {"   ", kDefault},
      {"71 ", kDefault},
      {"71\t", kDefault},
      {"7 1", kDefault},
      {"- 71", kDefault},
      {"+-71", kDefault},
      {"abc", kDefault},
      {"7o", kDefault},
      {"\n71", kDefault},
      {"$", kDefault},
      {"0x", kDefault},
      {"x", kDefault},
      {"&", kDefault},
      {"%", kDefault},
      {"-", kDefault},
      {"+", kDefault},
      {"&8", kDefault},
      {"%102", kDefault},
      {"$1G", kDefault},
      {"0x0x1", kDefault},
      {"2147483648", kDefault},
      {"-2147483649", kDefault},
      {"99999999999999999999999999", kDefault},
      {"$80000000", kDefault},
      {std::string("7\0", 2), kDefault},
  };
  for (const TIntCase& c : cases)
    EXPECT_EQ(StrToIntDef(c.Text, kDefault), c.Expected) << '"' << c.Text << '"';
}

TEST(ExtractFileName, TakesWhatFollowsTheLastSlashOrBackslash) {
  // The last separator wins, whichever kind it is: "a/b\c.gif" gives "c.gif".
  const std::pair<std::string, std::string> cases[] = {
      {"/pub/file.zip", "file.zip"},
      {"dir\\file.bin", "file.bin"},
      {"/pub/", ""},
      {"dir\\", ""},
      {"readme", "readme"},
      {"", ""},
      {"a/b\\c.gif", "c.gif"},
      {"a\\b/c.gif", "c.gif"},
      {"C:file.txt", "C:file.txt"},   // a drive colon is no separator here
      {"/9/a%20b.txt", "a%20b.txt"},  // nothing is decoded
      {"/x/..", ".."},
  };
  for (const auto& [selector, name] : cases) EXPECT_EQ(ExtractFileName(selector), name) << selector;
}

TEST(StringReplace, ReplacesEveryOccurrenceLeftToRightWithoutRescanning) {
  struct TCase {
    std::string Text, Pattern, Replacement, Expected;
  };
  // Matches are taken left to right and the output is not searched again. So "aaa" with "aa" gives
  // "ba", and "abab" grows to "abababab" instead of growing without end.
  const TCase cases[] = {
      {"URL:http://example.org/", "URL:", "", "http://example.org/"},
      {"URL:URL:x", "URL:", "", "x"},
      {"UURL:RL:x", "URL:", "", "URL:x"},  // what the removal joins up stays
      {"url:http://x", "URL:", "", "url:http://x"},
      {"/relative/path", "URL:", "", "/relative/path"},
      {"aaa", "aa", "b", "ba"},
      {"abab", "ab", "abab", "abababab"},
      {"", "URL:", "", ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(StringReplace(c.Text, c.Pattern, c.Replacement), c.Expected) << c.Text;
}

TEST(AnsiStartsText, ComparesLettersWithoutCase) {
  EXPECT_TRUE(AnsiStartsText("gopher://", "gopher://h"));
  EXPECT_TRUE(AnsiStartsText("gopher://", "GoPhEr://"));
  EXPECT_FALSE(AnsiStartsText("gopher://", "gopher:/"));
  EXPECT_FALSE(AnsiStartsText("gopher://", " gopher://h"));
  EXPECT_FALSE(AnsiStartsText("tor://", "tor:\\\\x"));
  // Case folding is for letters only: "[" and "{" differ from each other by the case bit.
  EXPECT_FALSE(AnsiStartsText("[", "{"));
}

}  // namespace
