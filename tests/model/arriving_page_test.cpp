// An arriving page is the page built after the end, whether it is built where the answer arrives
// or on a thread beside it; a refusal keeps its figures; and what a failed or stopped request
// leaves (the answer, a page) is gone once End returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "model/arriving_page.h"
#include "model/page.h"
#include "rows_matcher.h"

using namespace tolvane::model;

namespace {

// Larger than what is built where it arrives.
std::string LargeMenu() {
  std::string menu;
  for (int i = 0; menu.size() <= TArrivingPage::kBuildBesideFrom + 4096; ++i)
    menu += "1Item " + std::to_string(i) + (i % 7 ? "" : "\rx") + "\t/s\thost\t70\r\n";
  return menu + ".\r\nafter\n";
}

// Received as the transport gives it: in place when `settled`, in chunks of `chunk` bytes.
void ReceiveAll(TArrivingPage& arriving, const std::string& answer, std::string& received,
                bool settled, const std::atomic<bool>* stop = nullptr, size_t chunk = 64 << 10) {
  if (settled) received.reserve(answer.size());
  for (size_t at = 0; at < answer.size(); at += chunk) {
    received.append(answer, at, std::min(chunk, answer.size() - at));
    arriving.Receive(received, settled, stop);
  }
}

}  // namespace

TEST(TArrivingPage, BuildsTheOneShotPageWhereverItIsBuilt) {
  const std::string answer = LargeMenu();
  const TPage expected = BuildPage(TPageKind::GopherMenu, std::string(answer));
  // Settled, a large answer is built beside the receiving thread; unsettled, on it.
  for (const bool settled : {true, false}) {
    SCOPED_TRACE(settled ? "settled" : "moving");
    TArrivingPage arriving(TPageKind::GopherMenu, uint64_t{1} << 40);
    std::string received;
    ReceiveAll(arriving, answer, received, settled);
    arriving.Finish(received);
    arriving.End(received);
    ASSERT_TRUE(arriving.Page());
    EXPECT_FALSE(arriving.TooLarge());
    EXPECT_EQ(DescribeRows(arriving.Page()->Rows), DescribeRows(expected.Rows));
    EXPECT_EQ(arriving.Page()->Source.SavedBytes(), expected.Source.SavedBytes());
    EXPECT_EQ(arriving.RowsBuilt(), static_cast<int64_t>(expected.Rows.size()));
  }
}

TEST(TArrivingPage, ARefusedAnswerKeepsItsFiguresAndIsFreedWhereItArrived) {
  const std::string answer = LargeMenu();
  const uint64_t cost = PageCost(TPageKind::GopherMenu, answer);
  TArrivingPage arriving(TPageKind::GopherMenu, cost / 2);
  std::string received;
  ReceiveAll(arriving, answer, received, true);
  arriving.Finish(received);
  arriving.End(received);
  EXPECT_FALSE(arriving.Page());
  ASSERT_TRUE(arriving.TooLarge());
  EXPECT_EQ(arriving.TooLarge()->Cost, cost);
  EXPECT_EQ(arriving.TooLarge()->Budget, cost / 2);
  EXPECT_LT(received.capacity(), answer.size());
}

TEST(TArrivingPage, AFailedOrStoppedRequestLeavesNeitherPageNorAnswer) {
  const std::string answer = LargeMenu();
  // A failed request never finishes; a stop may come after the last byte, while the page is built.
  for (const bool failed : {true, false}) {
    SCOPED_TRACE(failed ? "failed" : "stopped after the last byte");
    std::atomic<bool> stop{false};
    TArrivingPage arriving(TPageKind::Spartan, uint64_t{1} << 40);
    std::string received;
    ReceiveAll(arriving, answer, received, true, &stop);
    if (!failed) {
      arriving.Finish(received);
      stop = true;
    }
    arriving.End(received);
    EXPECT_FALSE(arriving.Page());
    EXPECT_FALSE(arriving.TooLarge());
    EXPECT_LT(received.capacity(), answer.size());
  }
}

TEST(TArrivingPage, AnEmptyAnswerMakesNoPageAndNoRefusal) {
  TArrivingPage arriving(TPageKind::GopherText, 0);
  std::string received;
  arriving.Finish(received);
  arriving.End(received);
  EXPECT_FALSE(arriving.Page());
  EXPECT_FALSE(arriving.TooLarge());
}
