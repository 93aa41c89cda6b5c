// Where Fetch connects, and what it says when it cannot.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/transport.h"
#include "tests/support/loopback_server.h"

using namespace tolvane::net;

namespace {

using namespace std::string_literals;

struct TPortCase {
  int32_t Port;
  uint16_t Reduced;
};

TEST(TransportPort, OnlyTheLow16BitsAreUsed) {
  TLoopbackServer server(TReply::Answer("here"));
  const int32_t port = server.Port();
  const std::vector<int32_t> ports = {
      port,
      port + 65536,
      port - 65536,
      port + 65536 * 32767,
      std::numeric_limits<int32_t>::min() + port,
  };
  for (int32_t asked : ports) {
    SCOPED_TRACE(asked);
    std::string answer;
    TFetchResult result = Fetch("127.0.0.1", asked, "", answer);
    EXPECT_EQ(result.Status, TFetchStatus::Ok) << result.Message;
    EXPECT_EQ(answer, "here");
  }
  EXPECT_EQ(server.Connections(), ports.size());
}

TEST(TransportPort, RefusedConnectNamesHostTextAndReducedPort) {
  const TRefusingPort refusing;
  const uint16_t refused = refusing.Port();
  struct TCase {
    std::string Host;
    int32_t Port;
    std::string Message;
  };
  std::vector<TCase> cases = {
      {"127.0.0.1", refused, "Connect to 127.0.0.1:" + std::to_string(refused) + " failed."},
      {"127.0.0.1", refused + 65536,
       "Connect to 127.0.0.1:" + std::to_string(refused) + " failed."},
      {"127.0.0.1", refused - 3 * 65536,
       "Connect to 127.0.0.1:" + std::to_string(refused) + " failed."},
      // The host text stands in the message as passed, not as resolved.
      {"localhost", refused, "Connect to localhost:" + std::to_string(refused) + " failed."},
      {"127.000.0.01", refused, "Connect to 127.000.0.01:" + std::to_string(refused) + " failed."},
      {"127.0.0.1", 0, "Connect to 127.0.0.1:0 failed."},
      {"127.0.0.1", 65536, "Connect to 127.0.0.1:0 failed."},
  };
  // Outside the ephemeral range, so usually free; held, since another test may listen there.
  std::unique_ptr<TRefusingPort> top;
  try {
    top = std::make_unique<TRefusingPort>(65535);
    cases.push_back({"127.0.0.1", -1, "Connect to 127.0.0.1:65535 failed."});
  } catch (const std::runtime_error& error) {
    std::cout << "not checked: " << error.what() << "\n";
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Host + " " + std::to_string(c.Port));
    std::string answer;
    TFetchResult result = Fetch(c.Host, c.Port, "", answer);
    EXPECT_EQ(result.Status, TFetchStatus::Failed);
    EXPECT_EQ(result.Message, c.Message);
    EXPECT_EQ(answer, "");
  }
}

// A server on the very port that an out-of-range number reduces to. Binding these ports needs
// them free (and, for 70, the right to bind below 1024), so the test skips where it cannot.
TEST(TransportPort, OutOfRangeNumbersReachTheirReducedPort) {
  const std::vector<TPortCase> cases = {{65606, 70}, {-1, 65535}};
  int served = 0;
  for (const TPortCase& c : cases) {
    SCOPED_TRACE(c.Port);
    std::unique_ptr<TLoopbackServer> server;
    try {
      server = std::make_unique<TLoopbackServer>(TReply::Answer("reduced"), c.Reduced);
    } catch (const std::runtime_error& error) {
      std::cout << "not checked: " << error.what() << "\n";
      continue;
    }
    std::string answer;
    TFetchResult result = Fetch("127.0.0.1", c.Port, "/", answer);
    EXPECT_EQ(result.Status, TFetchStatus::Ok) << result.Message;
    EXPECT_EQ(answer, "reduced");
    EXPECT_EQ(server->Requests(), std::vector<std::string>{"/\r\n"});
    ++served;
  }
  if (served == 0) GTEST_SKIP() << "neither port 70 nor 65535 could be bound on 127.0.0.1";
}

TEST(TransportResolve, UnresolvableHostNamesTheTextAsPassed) {
  const std::vector<std::string> hosts = {
      // An empty label fails inside the resolver, so the test sends no query off this machine.
      "no-such-host..invalid",
      "",
      // Not a dotted quad, and a NUL must not cut the name short to one that resolves.
      "127.0.0.1\0.invalid"s,
      "localhost\0"s,
  };
  const uint16_t refused = RefusedLoopbackPort();
  for (const std::string& host : hosts) {
    SCOPED_TRACE(host);
    std::string answer;
    TFetchResult result = Fetch(host, refused, "", answer);
    EXPECT_EQ(result.Status, TFetchStatus::Failed);
    EXPECT_EQ(result.Message, "Host name resolution for \"" + host + "\" failed.");
    EXPECT_EQ(answer, "");
  }
}

TEST(TransportResolve, NamesAndDottedQuadsReachTheServer) {
  TLoopbackServer server(TReply::Answer("found"));
  for (const char* host : {"localhost", "127.0.0.1", "127.000.000.001", "127.0.0.001"}) {
    SCOPED_TRACE(host);
    std::string answer;
    TFetchResult result = Fetch(host, server.Port(), "", answer);
    EXPECT_EQ(result.Status, TFetchStatus::Ok) << result.Message;
    EXPECT_EQ(answer, "found");
  }
}

}  // namespace
