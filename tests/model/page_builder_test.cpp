// A page built while its answer arrives must be the page built after the end, however the answer
// is cut into chunks: rows, page source, refusal and its figures.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/page.h"
#include "rows_matcher.h"

using namespace tolvane::model;

namespace {

// What a build gives, as text: the rows, the source's saved bytes, or the refusal with figures.
std::vector<std::string> Outcome(const std::function<TPage()>& build) {
  try {
    TPage page = build();
    std::vector<std::string> out = DescribeRows(page.Rows);
    out.push_back("source " + std::to_string(page.Source.size()) + ":" + page.Source.SavedBytes());
    out.push_back("text " + std::string(page.Source.Text()));
    return out;
  } catch (const TPageTooLarge& error) {
    return {"too large " + std::to_string(error.Cost) + " > " + std::to_string(error.Budget)};
  }
}

// Fed as the transport feeds it: the answer grows chunk by chunk (moving as it grows), and the
// builder sees all of it after each chunk.
TPage BuildInChunks(TPageKind kind, const std::string& answer, const std::vector<size_t>& cuts,
                    uint64_t budget) {
  TPageBuilder builder(kind, budget);
  std::string received;
  size_t at = 0;
  for (size_t cut : cuts) {
    received.append(answer, at, cut - at);
    received.shrink_to_fit();
    builder.Feed(received);
    at = cut;
  }
  received.append(answer, at);
  return builder.Finish(std::move(received));
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

const std::vector<std::string>& SmallAnswers() {
  static const std::vector<std::string> answers = {
      "",
      "\n",
      "\r",
      "\r\n",
      "\n\r",
      "a",
      ".",
      ".\r\n",
      ".\r\nafter\r\n",
      "..dots\n.\nafter\n",
      "1a\tb\tc\td\r\n0t\t/x\th\t70\n.\r\n",
      "i\r\rx\r\n",
      "a\rb\nc\r",
      "ab\r\r",
      "a\tb\t\tc\n\t\n",
      "\r\r\r\n\n\r",
      "x\n.\r",
      "\r.\nrest",
      "i\n\n\n",
  };
  return answers;
}

const std::vector<std::string>& LargeAnswers() {
  static const std::vector<std::string> answers = [] {
    std::vector<std::string> out;
    const std::string k80(80, 'w');
    // Wraps at 80 with blanks after, TABs before the cut, and dots.
    out.push_back(Repeat(k80 + "x" + k80 + "   \t \r\n", 5) + Repeat("a\tb" + k80 + "\n", 4) +
                  "..x\n" + k80 + k80 + "\r");
    out.push_back(Repeat("1Item\t/sel\thost\t70\r\n", 50) + ".\r\n" + Repeat("0x\t\t\t\n", 5));
    out.push_back(std::string(500, '\n') + std::string(300, '\r') + std::string(200, '\t'));
    out.push_back(std::string(3000, 'y'));  // one long line, no line end
    std::mt19937 random(20);
    const char alphabet[] = {'\n', '\r', '\t', '.', 'a', ' ', '1', 'i', '\x01', '\xff'};
    std::string noise;
    for (int i = 0; i < 2000; ++i) noise += alphabet[random() % sizeof(alphabet)];
    out.push_back(noise);
    return out;
  }();
  return answers;
}

const TPageKind kKinds[] = {TPageKind::GopherMenu, TPageKind::GopherText, TPageKind::Spartan};

// The budgets that matter: plenty, exactly the cost, one byte short.
std::vector<uint64_t> Budgets(TPageKind kind, const std::string& answer) {
  const uint64_t cost = PageCost(kind, answer);
  return {uint64_t{1} << 40, cost, cost - 1};
}

}  // namespace

TEST(TPageBuilder, EveryCutOfASmallAnswerBuildsTheOneShotPage) {
  for (const TPageKind kind : kKinds) {
    for (const std::string& answer : SmallAnswers()) {
      for (const uint64_t budget : Budgets(kind, answer)) {
        SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << " budget "
                                          << budget << " answer \"" << answer << "\"");
        const auto expected = Outcome([&] { return BuildPage(kind, std::string(answer), budget); });
        // Nothing fed, then every way to cut it in two and in three.
        EXPECT_EQ(Outcome([&] { return BuildInChunks(kind, answer, {}, budget); }), expected);
        for (size_t a = 0; a <= answer.size(); ++a) {
          for (size_t b = a; b <= answer.size(); ++b) {
            ASSERT_EQ(Outcome([&] {
                        return BuildInChunks(kind, answer, {a, b}, budget);
                      }),
                      expected)
                << "cut at " << a << " and " << b;
          }
        }
      }
    }
  }
}

TEST(TPageBuilder, RandomChunksOfLargerAnswersBuildTheOneShotPage) {
  std::mt19937 random(7);
  for (const TPageKind kind : kKinds) {
    for (const std::string& answer : LargeAnswers()) {
      for (const uint64_t budget : Budgets(kind, answer)) {
        SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << " budget "
                                          << budget << " size " << answer.size());
        const auto expected = Outcome([&] { return BuildPage(kind, std::string(answer), budget); });
        for (int round = 0; round < 30; ++round) {
          std::vector<size_t> cuts;
          // Chunks of 1 byte up to a few hundred, as small reads on a slow link come.
          const size_t most = round % 3 == 0 ? 3 : round % 3 == 1 ? 90 : 700;
          for (size_t at = 0; at < answer.size();) {
            at += 1 + random() % most;
            if (at < answer.size()) cuts.push_back(at);
          }
          ASSERT_EQ(Outcome([&] { return BuildInChunks(kind, answer, cuts, budget); }), expected)
              << "round " << round;
        }
      }
    }
  }
}

TEST(TPageBuilder, BuildsWhileFedAndLeavesOnlyTheLastLineForTheEnd) {
  TPageBuilder builder(TPageKind::GopherMenu);
  std::string received = Repeat("iline\tx\th\t70\r\n", 1000) + "ilast";
  builder.Feed(received);
  EXPECT_EQ(builder.RowsBuilt(), 1000);
  EXPECT_EQ(builder.BytesBuilt(), static_cast<int64_t>(received.size() - 5));
  TPage page = builder.Finish(std::move(received));
  EXPECT_EQ(page.Rows.size(), 1001u);
  EXPECT_EQ(page.Rows[1000].Text, "last");
}

TEST(TPageBuilder, AStopEndsTheBuildWithNoPage) {
  // Set before the end pass: a flood of lines that arrived as one chunk is not built at all.
  std::atomic<bool> stop{false};
  TPageBuilder builder(TPageKind::Spartan, uint64_t{1} << 40, &stop);
  builder.Feed(std::string(1000, '\n'));
  stop = true;
  EXPECT_THROW(builder.Finish(std::string(1 << 20, '\n')), TBuildStopped);
}

TEST(TPageBuilder, ARefusedPageStopsBuildingButKeepsCountingToTheFullCost) {
  const std::string answer = Repeat("1Item\t/sel\thost\t70\r\n", 2000);
  const uint64_t cost = PageCost(TPageKind::GopherMenu, answer);
  TPageBuilder builder(TPageKind::GopherMenu, cost / 2);
  std::string received;
  for (size_t at = 0; at < answer.size(); at += 1000) {
    received.append(answer, at, 1000);
    builder.Feed(received);
  }
  // Past half the answer the budget is spent: what was built is dropped at once.
  EXPECT_EQ(builder.RowsBuilt(), 0);
  try {
    builder.Finish(std::move(received));
    ADD_FAILURE() << "built over its budget";
  } catch (const TPageTooLarge& error) {
    EXPECT_EQ(error.Cost, cost);
    EXPECT_EQ(error.Budget, cost / 2);
  }
}
