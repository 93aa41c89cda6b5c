// A row's fields, cut from its line when asked for.
#include "model/elements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tolvane::model;

using ::testing::ElementsAreArray;

namespace {

// Copies each field, read by index from 0 to size(), into a string, so gmock can compare the cut
// fields against a plain vector.
std::vector<std::string> Fields(std::string_view line, TFieldRule rule) {
  const TFieldList fields(line, rule);
  std::vector<std::string> cut;
  for (size_t i = 0; i < fields.size(); ++i) cut.emplace_back(fields[i]);
  return cut;
}

// Under the tab rule, each case's n tabs give n+1 fields: an empty line is one empty field,
// leading and trailing tabs add empty fields, and a CR stays inside its field.
TEST(TFieldList, TabSeparatesAndEmptyFieldsCount) {
  struct Case {
    std::string line;
    std::vector<std::string> fields;
  };
  const std::vector<Case> cases = {
      {"", {""}},           {"\t", {"", ""}},
      {"a\tb", {"a", "b"}}, {"\ta\t\tb\t", {"", "a", "", "b", ""}},
      {"a\rb", {"a\rb"}},  // nothing is dropped here
  };
  for (const Case& c : cases)
    EXPECT_THAT(Fields(c.line, TFieldRule::Tabs), ElementsAreArray(c.fields)) << c.line;
}

// The text rule keeps the whole line, tabs included, as one field, even when the line is empty;
// the None rule and a default-built list hold no fields at all.
TEST(TFieldList, TextIsOneFieldAndNoneHasNone) {
  EXPECT_THAT(Fields("a\tb", TFieldRule::Text), ElementsAreArray({"a\tb"}));
  EXPECT_THAT(Fields("", TFieldRule::Text), ElementsAreArray({""}));
  EXPECT_TRUE(TFieldList("a\tb", TFieldRule::None).empty());
  EXPECT_TRUE(TFieldList().empty());
}

}  // namespace
