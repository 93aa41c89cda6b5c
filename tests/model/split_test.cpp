/*
 * Checks SplitLines against a table: only LF ends a line, each CR is removed wherever it stands,
 * and a trailing LF yields a final empty line. CountLines must give the same count.
 */
#include "model/split.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tolvane::model;

using ::testing::ElementsAreArray;

TEST(SplitLines, LfEndsLinesAndCrIsDroppedAnywhere) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {""}},
      {"a", {"a"}},
      {"a\n", {"a", ""}},
      {"a\r\nb\r\n", {"a", "b", ""}},
      {"a\rb\rc", {"abc"}},  // CR alone never ends a line
      {"\r\r\n\n", {"", "", ""}},
      {"a\n\rb", {"a", "b"}},
      {"x\r", {"x"}},
      {std::string("n\0l\n\xff", 5), {std::string("n\0l", 3), "\xff"}},
  };
  for (const Case& c : cases) EXPECT_THAT(SplitLines(c.text), ElementsAreArray(c.lines)) << c.text;
}

TEST(SplitLines, CountLinesAgrees) {
  // CR LF pairs are included, so removing a CR must not change the count.
  for (std::string text : {"", "\n", "a\nb", "a\nb\n", "\n\n\n", "a\r\n\r\n"})
    EXPECT_EQ(CountLines(text), SplitLines(text).size()) << text;
}
