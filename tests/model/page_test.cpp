/*
 * Checks that PageCost, which the budget is compared against, is at least the memory the built
 * rows and the page source's index take, and that a budget one byte short of the cost is refused
 * with both figures.
 */
#include "model/page.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolvane::model;

// The budget is checked against PageCost before building, so the cost must never fall short of
// what the rows and the page source's index then take.
TEST(BuildPage, CostBoundsWhatBuildingTakesAndTheBudgetRefusesBeforeBuilding) {
  struct TCase {
    const char* Name;
    TPageKind Kind;
    std::string Answer;
  };
  // Cases stress the cost with many rows, floods of empty lines, CRs inside lines and long lines
  // with TABs.
  std::string menu, tabs, crs;
  for (int i = 0; i < 3000; ++i) {
    menu += "1Item " + std::to_string(i) + "\t/sel\thost\t70\r\n";
    tabs += "a\tb\t\tc " + std::string(i % 300, 'x') + "\n";
    crs += "a\rb\r\r\n";
  }
  const TCase cases[] = {
      {"menu", TPageKind::GopherMenu, menu + ".\r\n"},
      {"LF flood", TPageKind::GopherMenu, std::string(100000, '\n')},
      {"CR flood", TPageKind::Spartan, std::string(100000, '\r')},
      {"CRs inside lines", TPageKind::GopherMenu, crs},
      {"text with TABs and long lines", TPageKind::GopherText, tabs},
      {"Spartan with long lines", TPageKind::Spartan, tabs},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const uint64_t cost = PageCost(c.Kind, c.Answer);
    TPage page = BuildPage(c.Kind, std::string(c.Answer), cost);
    // The shared answer buffer is subtracted from the source's capacity, so only the rows and the
    // source's own index are weighed.
    const uint64_t taken = page.Rows.CapacityBytes() + page.Source.CapacityBytes() -
                           (page.Source.empty() ? 0 : page.Source.SharedText()->capacity());
    EXPECT_LE(taken, cost);
    EXPECT_GT(page.Rows.size(), 0u);

    try {
      BuildPage(c.Kind, std::string(c.Answer), cost - 1);
      ADD_FAILURE() << "built over its budget";
    } catch (const TPageTooLarge& error) {
      EXPECT_EQ(error.Cost, cost);
      EXPECT_EQ(error.Budget, cost - 1);
    }
  }
}
