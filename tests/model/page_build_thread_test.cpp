// A page built on a thread of its own while the answer arrives in place must be the page built
// after the end; the receiving side is held back while the build is far behind, and a stop ends
// the thread with no page.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>

#include "model/page.h"
#include "model/page_build_thread.h"
#include "rows_matcher.h"

using namespace tolvane::model;

namespace {

std::string Menu(int lines) {
  std::string menu;
  for (int i = 0; i < lines; ++i)
    menu += "1Item " + std::to_string(i) + (i % 7 ? "" : "\rx") + "\t/s\thost\t70\r\n";
  return menu + ".\r\nafter\n";
}

}  // namespace

TEST(TPageBuildThread, BuildsTheOneShotPageAndStaysCloseBehind) {
  const std::string answer = Menu(60000);
  const TPage expected = BuildPage(TPageKind::GopherMenu, std::string(answer));
  // The answer's room is reserved first, as the transport does: its bytes never move.
  std::string received;
  received.reserve(answer.size());
  const char* const room = received.data();
  TPageBuilder builder(TPageKind::GopherMenu);
  TPageBuildThread beside(builder);
  std::mt19937 random(3);
  for (size_t at = 0; at < answer.size();) {
    const size_t chunk = std::min<size_t>(answer.size() - at, 1 + random() % (1 << 18));
    received.append(answer, at, chunk);
    at += chunk;
    beside.Feed(received);
    // Every whole line but for the last kMostBehind bytes is built when Feed returns.
    if (received.size() > TPageBuildThread::kMostBehind) {
      const size_t lastLf =
          received.rfind('\n', received.size() - TPageBuildThread::kMostBehind - 1);
      if (lastLf != std::string::npos) {
        ASSERT_GE(builder.BytesBuilt(), static_cast<int64_t>(lastLf + 1));
      }
    }
  }
  ASSERT_EQ(received.data(), room);
  beside.Finish();
  const TPage page = builder.Finish(std::move(received));
  EXPECT_EQ(DescribeRows(page.Rows), DescribeRows(expected.Rows));
  EXPECT_EQ(page.Source.SavedBytes(), expected.Source.SavedBytes());
}

TEST(TPageBuildThread, AStopEndsTheThreadSoonAndTheBuildGivesNoPage) {
  const std::string answer(8 << 20, '\n');
  std::atomic<bool> stop{false};
  TPageBuilder builder(TPageKind::Spartan, uint64_t{1} << 40, &stop);
  std::string received;
  received.reserve(answer.size());
  {
    TPageBuildThread beside(builder);
    received.append(answer, 0, 4 << 20);
    beside.Feed(received);
    stop = true;
    received.append(answer, 4 << 20);
    beside.Feed(received);
    beside.Stop();
  }
  // The thread is gone: the answer may go too.
  std::string().swap(received);
  EXPECT_LT(builder.RowsBuilt(), 4 << 20);
  EXPECT_THROW(builder.Finish(std::string(answer)), TBuildStopped);
}
