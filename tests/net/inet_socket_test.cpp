// The socket layer under Fetch: host text, name resolution, signals and descriptors.
#include "net/inet_socket.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/transport.h"
#include "tests/support/loopback_server.h"
#include "tests/support/stalled_listener.h"

using namespace tolvane::net;

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr uint32_t kLoopback = 0x7F000001;

TEST(DottedQuad, ParsesOnlyFourPartsOfUpToThreeDigits) {
  struct TCase {
    std::string Host;
    std::optional<uint32_t> Address;
  };
  const std::vector<TCase> cases = {
      {"1.2.3.4", 0x01020304},
      {"127.0.0.1", kLoopback},
      {"001.2.3.4", 0x01020304},
      {"010.020.030.040", 0x0A141E28},  // decimal, not octal
      {"0.0.0.0", 0},
      {"255.255.255.255", 0xFFFFFFFF},
      {"", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"1.2.3.4.", std::nullopt},
      {".1.2.3.4", std::nullopt},
      {"1..3.4", std::nullopt},
      {"256.1.1.1", std::nullopt},
      {"1.2.3.256", std::nullopt},
      {"999.0.0.0", std::nullopt},
      {"0001.2.3.4", std::nullopt},
      {"1.2.3.0004", std::nullopt},
      {"1.2.3.-4", std::nullopt},
      {"+1.2.3.4", std::nullopt},
      {" 1.2.3.4", std::nullopt},
      {"1.2.3.4 ", std::nullopt},
      {"1.2.3.4a", std::nullopt},
      {"0x7f.0.0.1", std::nullopt},
      {"127.1", std::nullopt},
      {"2130706433", std::nullopt},
      {"1.2.3.4\0"s, std::nullopt},
      {"localhost", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Host);
    EXPECT_EQ(ParseDottedQuad(c.Host), c.Address);
  }
}

// A resolver that waits until the test lets it go, as a slow DNS server would.
class TBlockedResolver {
 public:
  // The lambda keeps its own shared_ptr to the gate, so a call still waiting stays valid even
  // after this object is gone. Once let go, it always answers kLoopback.
  TResolver Resolver() {
    return [gate = gate_](const std::string&) -> std::optional<uint32_t> {
      std::unique_lock lock(gate->Mutex);
      gate->Changed.wait(lock, [&] { return gate->Open; });
      return kLoopback;
    };
  }
  // Opens the gate and wakes every waiter, so any call still blocked returns instead of waiting
  // forever.
  ~TBlockedResolver() {
    {
      std::lock_guard lock(gate_->Mutex);
      gate_->Open = true;
    }
    gate_->Changed.notify_all();
  }

 private:
  struct TGate {
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Open = false;
  };
  std::shared_ptr<TGate> gate_ = std::make_shared<TGate>();
};

// Dotted quads, including ones with leading zeros, connect without asking the resolver.
// "site.test" reaches it, and so does "127.0.0.1.", whose trailing dot means it is not a dotted
// quad; they arrive in that order. Peer reports the host text as given.
TEST(InetSocketResolve, DottedQuadsSkipTheResolverAndNamesReachIt) {
  TLoopbackServer server(TReply::Answer("x"));
  auto asked = std::make_shared<std::vector<std::string>>();
  auto mutex = std::make_shared<std::mutex>();
  TSocketOptions options;
  options.Resolver = [asked, mutex](const std::string& host) -> std::optional<uint32_t> {
    std::lock_guard lock(*mutex);
    asked->push_back(host);
    return kLoopback;
  };

  for (const std::string& host : {"127.0.0.1"s, "127.000.0.1"s, "site.test"s, "127.0.0.1."s}) {
    SCOPED_TRACE(host);
    TInetSocket socket(host, server.Port(), options);
    EXPECT_EQ(socket.Peer(), host + ":" + std::to_string(server.Port()));
  }

  std::lock_guard lock(*mutex);
  EXPECT_EQ(*asked, (std::vector<std::string>{"site.test", "127.0.0.1."}));
}

TEST(InetSocketResolve, ResolverThatFindsNothingOrFailsIsAResolutionFailure) {
  // An empty answer and a thrown exception must both end as the same TSocketError naming the host.
  const std::vector<std::pair<const char*, TResolver>> resolvers = {
      {"finds nothing", [](const std::string&) -> std::optional<uint32_t> { return {}; }},
      {"throws",
       [](const std::string&) -> std::optional<uint32_t> { throw std::runtime_error("x"); }},
  };
  for (const auto& [name, resolver] : resolvers) {
    SCOPED_TRACE(name);
    TSocketOptions options;
    options.Resolver = resolver;
    try {
      TInetSocket socket("site.test", 70, options);
      ADD_FAILURE() << "connected";
    } catch (const TSocketError& error) {
      EXPECT_EQ(error.Message(), "Host name resolution for \"site.test\" failed.");
    }
  }
}

// The 60 s connect limit cannot end the wait during the test. Only the flag can, raised from
// another thread after 100 ms, and the socket must then throw TRequestCancelled.
TEST(InetSocketResolve, CancelStopsWaitingForASlowResolver) {
  TBlockedResolver blocked;
  std::atomic<bool> cancel{false};
  TSocketOptions options;
  options.Resolver = blocked.Resolver();
  options.Cancel = &cancel;
  options.ConnectTimeout = 60s;
  std::thread canceller([&] {
    std::this_thread::sleep_for(100ms);
    cancel = true;
  });

  EXPECT_THROW(TInetSocket("slow.test", 70, options), TRequestCancelled);
  canceller.join();
}

// The resolver never answers, so the 200 ms limit can only run out while resolving. The port is
// reported as its low 16 bits: 65606 minus 65536 gives the 70 in the message.
TEST(InetSocketResolve, ResolutionCountsUnderTheConnectLimit) {
  TBlockedResolver blocked;
  TSocketOptions options;
  options.Resolver = blocked.Resolver();
  options.ConnectTimeout = 200ms;
  try {
    TInetSocket socket("slow.test", 65606, options);
    ADD_FAILURE() << "connected";
  } catch (const TSocketError& error) {
    EXPECT_EQ(error.Message(), "Connection to slow.test:70 timed out.");
  }
}

TEST(InetSocketRead, ZeroAfterCloseNegativeAfterReset) {
  struct TCase {
    const char* Name;
    TReply Reply;
    bool Reset;
  };
  const std::vector<TCase> cases = {
      {"close", TReply::Answer("abc"), false},
      {"reset", TReply::Reset("abc"), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoopbackServer server(c.Reply);
    TInetSocket socket("127.0.0.1", server.Port());
    socket.Write("/\r\n");
    ASSERT_TRUE(server.WaitForFinished(1));
    char buffer[16];
    // The three bytes sent before the close or reset are read first, with no failure recorded yet;
    // only the next read tells the two apart.
    ASSERT_EQ(socket.Read(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(socket.Failure(), 0);
    if (c.Reset) {
      EXPECT_LT(socket.Read(buffer, sizeof buffer), 0);
      EXPECT_EQ(socket.Failure(), ECONNRESET);
    } else {
      EXPECT_EQ(socket.Read(buffer, sizeof buffer), 0);
      EXPECT_EQ(socket.Failure(), 0);
    }
  }
}

// Nothing here ignores SIGPIPE: if a write raised it, the test program would die.
TEST(InetSocketWrite, WritingToAResetConnectionRaisesNoSignal) {
  TLoopbackServer server(TReply::Reset().Immediately());
  TInetSocket socket("127.0.0.1", server.Port());
  ASSERT_TRUE(server.WaitForFinished(1));
  // The first write after a reset reports the reset; later ones fail with EPIPE, the error
  // that comes with the signal.
  for (int i = 0; i < 20; ++i) {
    socket.Write("/\r\n");
    std::this_thread::sleep_for(2ms);
  }
  char buffer[16];
  EXPECT_LE(socket.Read(buffer, sizeof buffer), 0);
}

// Once taken as an empty answer like any other; now it says the connection was cut, whether the
// reset shows at the connect, the write or the read.
TEST(InetSocketWrite, FetchFromAServerThatResetsAtOnceEndsCut) {
  // Twenty rounds give the reset a chance to show at different stages. Every round must still end
  // Ok, cut, and with an empty answer.
  TLoopbackServer server(TReply::Reset().Immediately());
  for (int i = 0; i < 20; ++i) {
    std::string answer;
    TFetchResult result = Fetch("127.0.0.1", server.Port(), "/", answer);
    EXPECT_EQ(result.Status, TFetchStatus::Ok) << result.Message;
    EXPECT_TRUE(result.Cut);
    EXPECT_EQ(answer, "");
  }
}

// Counts the entries in /proc/self/fd, including ".", ".." and the descriptor that opendir itself
// holds. These are the same on both calls, so only the difference matters. Without that directory
// the count is 0.
size_t OpenDescriptors() {
  size_t count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

TEST(InetSocketLifetime, EveryPathClosesItsSocket) {
  // This count is taken before the servers are created. They are destroyed at the end of the inner
  // block, so only a socket that Fetch leaves open changes the final count.
  const size_t before = OpenDescriptors();
  {
    std::atomic<bool> cancelled{true};
    TLoopbackServer answering(TReply::Answer("x"));
    TLoopbackServer silent(TReply::Silent());
    TStalledListener stalled;
    const uint16_t refused = RefusedLoopbackPort();
    // The fetches cover an answer, a refused connect, an empty host, a stalled connect, a read
    // that times out, and a cancel flag that is already set. Ten rounds let a leak of one
    // descriptor per path add up.
    for (int round = 0; round < 10; ++round) {
      std::string answer;
      TRequestOptions limited;
      limited.ConnectTimeout = 50ms;
      limited.ReadTimeout = 50ms;
      TRequestOptions stopped;
      stopped.Cancel = &cancelled;
      EXPECT_TRUE(Fetch("127.0.0.1", answering.Port(), "", answer).Ok());
      EXPECT_FALSE(Fetch("127.0.0.1", refused, "", answer).Ok());
      EXPECT_FALSE(Fetch("", 70, "", answer).Ok());
      EXPECT_FALSE(Fetch("127.0.0.1", stalled.Port(), "", answer, limited).Ok());
      EXPECT_FALSE(Fetch("127.0.0.1", silent.Port(), "", answer, limited).Ok());
      EXPECT_FALSE(Fetch("127.0.0.1", silent.Port(), "", answer, stopped).Ok());
    }
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
