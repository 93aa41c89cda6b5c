// What Fetch sends and what it hands back, against a loopback server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/transport.h"
#include "tests/net/test_bytes.h"
#include "tests/support/loopback_server.h"

using namespace tolvane::net;

namespace {

using namespace std::string_literals;

struct TAnswerCase {
  const char* Name;
  std::string Bytes;
};

// Sizes sit on each side of 65536, the most the progress check below lets one chunk add. 65536
// bytes fill exactly one chunk and 65537 spill a byte into a second. (3 << 20) + 12345, which is
// 3158073 bytes, crosses the 1 MiB step. The last body puts NUL, lone CR and high bytes ahead of
// all 256 values, so no byte may be dropped or rewritten on the way.
TEST(TransportAnswer, ArrivesWholeAndByteForByte) {
  const std::vector<TAnswerCase> cases = {
      {"nothing", ""},
      {"one byte", "x"},
      {"exactly one buffer", RandomBytes(65536)},
      {"one buffer and a byte", RandomBytes(65537)},
      {"three buffers", RandomBytes(3 * 65536)},
      // Past 1 MiB the answer moves once into room for all that the limit allows.
      {"past the large-answer step", RandomBytes((3 << 20) + 12345)},
      {"NUL, lone CR, high bytes", "a\0b\rc\r\r\n\r\xff\x80\xfe\0"s + AllByteValues()},
  };
  for (const TAnswerCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own server, so no case sees another's connection or request.
    TLoopbackServer server(TReply::Answer(c.Bytes));
    std::vector<int64_t> progress;
    TRequestOptions options;
    options.Progress = [&](int64_t total) { progress.push_back(total); };
    std::string answer;

    TFetchResult result = Fetch("127.0.0.1", server.Port(), "/", answer, options);

    EXPECT_EQ(result.Status, TFetchStatus::Ok) << result.Message;
    EXPECT_EQ(result.Message, "");
    // ASSERT inside the loop ends the whole test on a length mismatch, before the comparison below
    // runs on bodies of different sizes.
    ASSERT_EQ(answer.size(), c.Bytes.size());
    // A plain boolean keeps a mismatch from printing megabyte-long bodies into the log.
    EXPECT_TRUE(answer == c.Bytes) << "bytes differ";
    // One call per chunk, with the running total; none for an empty answer.
    if (c.Bytes.empty()) {
      EXPECT_TRUE(progress.empty());
    } else {
      ASSERT_FALSE(progress.empty());
      // The last call must report the full size, so no chunk may arrive without its progress call.
      EXPECT_EQ(progress.back(), static_cast<int64_t>(c.Bytes.size()));
      int64_t previous = 0;
      // Totals must rise strictly by at most 65536 per call. For 65537 bytes that means at least
      // two calls, such as 65536 then 65537.
      for (int64_t total : progress) {
        EXPECT_GT(total, previous);
        EXPECT_LE(total - previous, 65536);
        previous = total;
      }
    }
  }
}

// 120 bytes go out in pieces of 10, so the answer spans at least two reads. Each read must still
// end in one whole, ordered body.
TEST(TransportAnswer, SlowAnswerArrivesWholeWithProgressPerChunk) {
  const std::string bytes = RandomBytes(120);
  TLoopbackServer server(TReply::Trickle(bytes, 10, std::chrono::milliseconds(5)));
  std::vector<int64_t> progress;
  TRequestOptions options;
  options.Progress = [&](int64_t total) { progress.push_back(total); };
  std::string answer;

  // An empty selector still works: the server sees only CR LF.
  TFetchResult result = Fetch("127.0.0.1", server.Port(), "", answer, options);

  EXPECT_EQ(result.Status, TFetchStatus::Ok) << result.Message;
  EXPECT_TRUE(answer == bytes);
  // The pieces come 5 ms apart, so they cannot all arrive in one read.
  EXPECT_GT(progress.size(), 1u);
  EXPECT_EQ(progress.back(), 120);
}

// The answer string is not cleared first. The 4 bytes land after the 5 already held, while
// progress counts only the 4.
TEST(TransportAnswer, IsAppendedToWhatTheCallerHolds) {
  TLoopbackServer server(TReply::Answer("menu"));
  std::string answer = "kept:";
  std::vector<int64_t> progress;
  TRequestOptions options;
  options.Progress = [&](int64_t total) { progress.push_back(total); };

  ASSERT_TRUE(Fetch("127.0.0.1", server.Port(), "", answer, options).Ok());

  EXPECT_EQ(answer, "kept:menu");
  // The count is of this answer's bytes alone.
  EXPECT_EQ(progress.back(), 4);
}

// Each request must reach the server as its own bytes plus CR LF. This holds for an empty one, for
// tabs and spaces, for an embedded NUL that must not end it, and for a 4 MiB one that must be sent
// in full.
TEST(TransportRequest, GoesOnTheWireWithCrLfAndNothingElse) {
  const std::vector<std::string> requests = {
      "",
      "/",
      "/docs/readme.txt",
      "search\tquery words",
      "localhost /page 0",
      "nul\0and high \xff\x80 bytes"s,
      // Far more than a socket buffer takes at once.
      std::string(4 << 20, 's'),
  };
  // One server takes every request in turn. Requests() lists them in arrival order, so seen[i]
  // matches requests[i].
  TLoopbackServer server(TReply::Answer("ok"));
  for (const std::string& request : requests) {
    std::string answer;
    EXPECT_TRUE(Fetch("127.0.0.1", server.Port(), request, answer).Ok());
    EXPECT_EQ(answer, "ok");
  }

  // Waits until the server has recorded every request before reading the list.
  ASSERT_TRUE(server.WaitForRequests(requests.size()));
  std::vector<std::string> seen = server.Requests();
  ASSERT_EQ(seen.size(), requests.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    // The size check catches a request cut at its NUL or padded with anything beyond CR LF.
    EXPECT_EQ(seen[i].size(), requests[i].size() + 2);
    EXPECT_TRUE(seen[i] == requests[i] + "\r\n");
  }
}

// Once every reset passed for a whole answer; now a reset marks the answer cut, with its reason.
TEST(TransportEnd, CloseEndsTheAnswerWholeAndAResetMarksItCut) {
  // Cut is what result.Cut must be. A reset expects it set along with the read message, and a
  // close expects it clear with no message.
  struct TCase {
    const char* Name;
    TReply Reply;
    bool Cut;
  };
  const std::vector<TCase> cases = {
      {"close without a byte", TReply::Close(), false},
      {"close after the answer", TReply::Answer("1Whole\t/w\t127.0.0.1\t70\r\n.\r\n"), false},
      {"reset without a byte", TReply::Reset(), true},
      {"reset after part", TReply::Reset("1Part\t/part\t127.0.0.1\t70\r\n"), true},
      {"reset after a buffer and a half", TReply::Reset(RandomBytes(98304)), true},
      {"reset before the request was read", TReply::Reset().Immediately(), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoopbackServer server(c.Reply);
    std::string answer;

    TFetchResult result = Fetch("127.0.0.1", server.Port(), "/", answer);

    // Still no failure: the caller decides what a cut answer is worth.
    EXPECT_EQ(result.Status, TFetchStatus::Ok) << result.Message;
    EXPECT_EQ(result.Cut, c.Cut);
    EXPECT_EQ(result.Message, c.Cut ? "Read from 127.0.0.1:" + std::to_string(server.Port()) +
                                          " failed: Connection reset by peer."
                                    : "");
    // A reset may overtake bytes still in flight; what arrived is the answer, in order.
    ASSERT_LE(answer.size(), c.Reply.Bytes.size());
    EXPECT_TRUE(c.Reply.Bytes.compare(0, answer.size(), answer) == 0);
    // Replies up to 1024 bytes must arrive whole even when reset. Only the 98304-byte reply may
    // lose a tail.
    if (c.Reply.Bytes.size() <= 1024) {
      EXPECT_EQ(answer, c.Reply.Bytes);
    }
  }
}

// With Spool set, the chunks go to the callback and the answer string stays empty. A reset after
// 1000 bytes still yields Ok with Cut set and every byte spooled.
TEST(TransportEnd, ACutDownloadKeepsWhatWasSpooledAndSaysItWasCut) {
  const std::string bytes = RandomBytes(1000);
  TLoopbackServer server(TReply::Reset(bytes));
  std::string spooled, answer;
  TRequestOptions options;
  options.Spool = [&](std::string_view chunk) { spooled.append(chunk); };

  TFetchResult result = Fetch("127.0.0.1", server.Port(), "/", answer, options);

  EXPECT_TRUE(result.Ok());
  EXPECT_TRUE(result.Cut);
  EXPECT_TRUE(spooled == bytes);
  EXPECT_EQ(answer, "");
}

TEST(TransportSite, HandlerServesEachSelector) {
  // The handler sees the request text with its CR LF, so the empty selector arrives as "\r\n". Any
  // other selector gets a close with no bytes.
  TLoopbackServer site([](const std::string& request) {
    if (request == "\r\n") return TReply::Answer("1Docs\t/docs\t127.0.0.1\t70\r\n.\r\n");
    if (request == "/docs\r\n") return TReply::Answer("0Readme\t/readme\t127.0.0.1\t70\r\n");
    return TReply::Close();
  });
  std::string root, docs, missing;

  EXPECT_TRUE(Fetch("127.0.0.1", site.Port(), "", root).Ok());
  EXPECT_TRUE(Fetch("127.0.0.1", site.Port(), "/docs", docs).Ok());
  // An unknown selector is not a failure: the close gives an Ok result with an empty answer.
  EXPECT_TRUE(Fetch("127.0.0.1", site.Port(), "/nowhere", missing).Ok());

  EXPECT_EQ(root, "1Docs\t/docs\t127.0.0.1\t70\r\n.\r\n");
  EXPECT_EQ(docs, "0Readme\t/readme\t127.0.0.1\t70\r\n");
  EXPECT_EQ(missing, "");
  EXPECT_EQ(site.Requests(), (std::vector<std::string>{"\r\n", "/docs\r\n", "/nowhere\r\n"}));
}

}  // namespace
