// Stopping a request, its time limits and its size limit. The limits that must not fire are
// set far beyond what the test waits for, so that a stop that does not work shows as a wrong
// status, not as a slow test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/transport.h"
#include "tests/net/test_bytes.h"
#include "tests/support/loopback_server.h"
#include "tests/support/stalled_listener.h"

using namespace tolvane::net;

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kNever = 60s;

// Sets the flag once `ready` says so, from another thread, as the window's Stop would.
class TCanceller {
 public:
  explicit TCanceller(std::function<void()> ready)
      : thread_([this, ready = std::move(ready)] {
          ready();
          flag_ = true;
        }) {}
  ~TCanceller() { thread_.join(); }
  const std::atomic<bool>* Flag() const { return &flag_; }

 private:
  std::atomic<bool> flag_{false};
  std::thread thread_;
};

TEST(TransportCancel, SetBeforeTheCallConnectsNowhere) {
  TLoopbackServer server(TReply::Answer("never"));
  std::atomic<bool> cancel{true};
  TRequestOptions options;
  options.Cancel = &cancel;
  std::string answer;

  TFetchResult result = Fetch("127.0.0.1", server.Port(), "/", answer, options);

  EXPECT_EQ(result.Status, TFetchStatus::Cancelled);
  EXPECT_EQ(result.Message, "Request stopped.");
  EXPECT_EQ(answer, "");
  // Connections are accepted in order: had the cancelled call connected, this one would be
  // the second.
  std::string after;
  ASSERT_TRUE(Fetch("127.0.0.1", server.Port(), "/", after).Ok());
  EXPECT_EQ(server.Connections(), 1u);
}

TEST(TransportCancel, StopsASilentRead) {
  TLoopbackServer server(TReply::Silent());
  TCanceller canceller([&] { server.WaitForRequests(1); });
  TRequestOptions options;
  options.Cancel = canceller.Flag();
  options.ReadTimeout = kNever;
  std::string answer;

  TFetchResult result = Fetch("127.0.0.1", server.Port(), "/", answer, options);

  EXPECT_EQ(result.Status, TFetchStatus::Cancelled);
  EXPECT_EQ(result.Message, "Request stopped.");
  EXPECT_EQ(answer, "");
}

TEST(TransportCancel, StopsAConnectThatHangs) {
  TStalledListener stalled;
  TCanceller canceller([] { std::this_thread::sleep_for(100ms); });
  TRequestOptions options;
  options.Cancel = canceller.Flag();
  options.ConnectTimeout = kNever;
  std::string answer;

  TFetchResult result = Fetch("127.0.0.1", stalled.Port(), "/", answer, options);

  EXPECT_EQ(result.Status, TFetchStatus::Cancelled);
  EXPECT_EQ(result.Message, "Request stopped.");
}

TEST(TransportCancel, StopsAFlowingAnswerAndKeepsWhatArrived) {
  const std::string bytes = RandomBytes(1 << 20);
  TLoopbackServer server(TReply::Trickle(bytes, 1024, 2ms));
  std::atomic<bool> cancel{false};
  TRequestOptions options;
  options.Cancel = &cancel;
  options.Progress = [&](int64_t total) {
    if (total >= 8192) cancel = true;
  };
  std::string answer;

  TFetchResult result = Fetch("127.0.0.1", server.Port(), "/", answer, options);

  EXPECT_EQ(result.Status, TFetchStatus::Cancelled);
  EXPECT_GE(answer.size(), 8192u);
  EXPECT_LT(answer.size(), bytes.size());
  EXPECT_TRUE(bytes.compare(0, answer.size(), answer) == 0);
}

TEST(TransportTimeLimit, ConnectThatHangsTimesOut) {
  TStalledListener stalled;
  TRequestOptions options;
  options.ConnectTimeout = 200ms;
  std::string answer;

  TFetchResult result = Fetch("127.0.0.1", stalled.Port() + 65536, "/", answer, options);

  EXPECT_EQ(result.Status, TFetchStatus::Failed);
  EXPECT_EQ(result.Message,
            "Connection to 127.0.0.1:" + std::to_string(stalled.Port()) + " timed out.");
}

TEST(TransportTimeLimit, SilenceTimesOutAndKeepsWhatArrived) {
  struct TCase {
    const char* Name;
    TReply Reply;
    std::string Kept;
  };
  const std::vector<TCase> cases = {
      {"silent from the start", TReply::Silent(), ""},
      {"silent after a piece", TReply::Trickle("abcdef", 3, kNever), "abc"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoopbackServer server(c.Reply);
    TRequestOptions options;
    options.ReadTimeout = 200ms;
    std::string answer;

    TFetchResult result = Fetch("127.0.0.1", server.Port(), "/", answer, options);

    EXPECT_EQ(result.Status, TFetchStatus::Failed);
    EXPECT_EQ(result.Message,
              "Read from 127.0.0.1:" + std::to_string(server.Port()) + " timed out.");
    EXPECT_EQ(answer, c.Kept);
  }
}

TEST(TransportTimeLimit, ReadLimitBoundsEachSilenceNotTheWholeAnswer) {
  // 60 pieces 20 ms apart take longer than the limit, but no gap comes near it.
  const std::string bytes = RandomBytes(600);
  TLoopbackServer server(TReply::Trickle(bytes, 10, 20ms));
  TRequestOptions options;
  options.ReadTimeout = 1000ms;
  std::string answer;

  TFetchResult result = Fetch("127.0.0.1", server.Port(), "/", answer, options);

  EXPECT_EQ(result.Status, TFetchStatus::Ok) << result.Message;
  EXPECT_TRUE(answer == bytes);
}

// A trickle keeps every silence short, so only the low-speed limit can end it: the request ends
// in the first window, long before the trickle would.
TEST(TransportLowSpeed, ATrickleBelowTheLimitEndsAsAnExpiredReadLimit) {
  struct TCase {
    const char* Name;
    bool Download;
  };
  // 500 bytes, one every 20 ms: ten seconds in all, about ten bytes in each 200 ms window.
  const std::string bytes = RandomBytes(500);
  for (const TCase& c : {TCase{"page", false}, TCase{"download", true}}) {
    SCOPED_TRACE(c.Name);
    TLoopbackServer server(TReply::Trickle(bytes, 1, 20ms));
    TRequestOptions options;
    options.ReadTimeout = kNever;
    options.LowSpeedBytes = 64;
    options.LowSpeedTime = 200ms;
    std::string answer, spooled;
    if (c.Download) options.Spool = [&](std::string_view chunk) { spooled.append(chunk); };

    TFetchResult result = Fetch("127.0.0.1", server.Port(), "/", answer, options);

    EXPECT_EQ(result.Status, TFetchStatus::Failed);
    EXPECT_EQ(result.Message,
              "Read from 127.0.0.1:" + std::to_string(server.Port()) + " timed out.");
    const std::string& kept = c.Download ? spooled : answer;
    EXPECT_LT(kept.size(), bytes.size());
    EXPECT_TRUE(bytes.compare(0, kept.size(), kept) == 0);
  }
}

// Without a read limit a silence lasts as long as the server holds it (here five seconds, then
// an empty answer); the low-speed window ends it first.
TEST(TransportLowSpeed, ASilenceEndsAtTheWindowWithoutAReadLimit) {
  TLoopbackServer server(TReply::Silent(5s));
  TRequestOptions options;
  options.ReadTimeout = 0ms;
  options.LowSpeedTime = 200ms;
  std::string answer;

  TFetchResult result = Fetch("127.0.0.1", server.Port() + 65536, "/", answer, options);

  EXPECT_EQ(result.Status, TFetchStatus::Failed);
  EXPECT_EQ(result.Message, "Read from 127.0.0.1:" + std::to_string(server.Port()) + " timed out.");
}

TEST(TransportLowSpeed, AnswersAboveTheLimitOrWithoutOneArriveWhole) {
  struct TCase {
    const char* Name;
    TReply Reply;
    int64_t Bytes;
    std::chrono::milliseconds Time;
  };
  const std::string bytes = RandomBytes(8192);
  const std::vector<TCase> cases = {
      // About 25 KB/s against a limit of 64 bytes in 5 s.
      {"a trickle far above the limit", TReply::Trickle(bytes, 256, 10ms), 64, 5000ms},
      {"no byte count", TReply::Trickle(bytes.substr(0, 40), 1, 10ms), 0, 100ms},
      {"no window", TReply::Trickle(bytes.substr(0, 40), 1, 10ms), 64, 0ms},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoopbackServer server(c.Reply);
    TRequestOptions options;
    options.ReadTimeout = kNever;
    options.LowSpeedBytes = c.Bytes;
    options.LowSpeedTime = c.Time;
    std::string answer;

    TFetchResult result = Fetch("127.0.0.1", server.Port(), "/", answer, options);

    EXPECT_EQ(result.Status, TFetchStatus::Ok) << result.Message;
    EXPECT_TRUE(answer == c.Reply.Bytes);
  }
}

TEST(TransportSizeLimit, AnswerLongerThanTheLimitFails) {
  struct TCase {
    size_t Size;
    int64_t Limit;
    bool Fits;
  };
  const std::vector<TCase> cases = {
      {0, 0, true},
      {1, 0, false},
      {1000, 1000, true},
      {1000, 999, false},
      {200000, 200000, true},
      {200000, 150000, false},
      {65536, 65535, false},
      // Large answers reserve exactly up to the limit.
      {3 << 20, 3 << 20, true},
      {3 << 20, (3 << 20) - 1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Size) + " bytes, limit " + std::to_string(c.Limit));
    const std::string bytes = RandomBytes(c.Size);
    TLoopbackServer server(TReply::Answer(bytes));
    TRequestOptions options;
    options.MaxBytes = c.Limit;
    std::string answer;

    TFetchResult result = Fetch("127.0.0.1", server.Port(), "/", answer, options);

    if (c.Fits) {
      EXPECT_EQ(result.Status, TFetchStatus::Ok) << result.Message;
      EXPECT_TRUE(answer == bytes);
    } else {
      EXPECT_EQ(result.Status, TFetchStatus::Failed);
      EXPECT_EQ(result.Message, "Answer from 127.0.0.1:" + std::to_string(server.Port()) +
                                    " is larger than " + std::to_string(c.Limit) + " bytes.");
      // Whole chunks below the limit are kept.
      EXPECT_LE(static_cast<int64_t>(answer.size()), c.Limit);
      EXPECT_TRUE(bytes.compare(0, answer.size(), answer) == 0);
    }
  }
}

}  // namespace
