// The probe's output format is what conformance scripts read, so it is checked byte for byte.
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "tests/support/loopback_server.h"

namespace {

// The exit code, or -1 when the shell did not exit normally, with the probe's stdout and stderr as
// read back from files.
struct ProbeRun {
  int exitCode;
  std::string out;
  std::string err;
};

// An empty string if the file cannot be opened.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the probe with `input` on stdin; arguments are quoted for the shell by the caller.
ProbeRun Probe(const std::string& arguments, const std::string& input = "") {
  // The files are named by the test process's id, so every call reuses the same three names; they
  // are removed after each run.
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string stem = "tolvane-probe-test-" + std::to_string(::getpid());
  const auto in = dir / (stem + ".in"), out = dir / (stem + ".out"), err = dir / (stem + ".err");
  // The temporary stream is closed at the end of the statement, so the input is fully written
  // before the shell reads it.
  std::ofstream(in, std::ios::binary) << input;
  const std::string command = std::string(TOLVANE_PROBE) + " " + arguments + " <" + in.string() +
                              " >" + out.string() + " 2>" + err.string();
  const int status = std::system(command.c_str());
  // WEXITSTATUS is read only when WIFEXITED says the shell exited normally.
  ProbeRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

}  // namespace

// Each case feeds input on stdin and compares stdout byte for byte, with an empty stderr and exit
// 0. A menu of a lone "." and empty input to lines both print nothing.
TEST(Probe, PrintsRowsAsHexFieldsSeparatedByTabs) {
  struct Case {
    const char* call;
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {"menu", "1a\tb\t\th\r\n.\r\n", "2\t0\t61\t4\t61\t62\t\t68\n"},
      {"menu", "i\n", "1\t0\t\t1\t\n1\t-32\t\t0\n"},
      {"menu", ".", ""},
      {"text", "x\ty", "1\t0\t78202020202020202079\t1\t78202020202020202079\n"},
      {"spartan", "", "1\t-32\t\t0\n1\t-32\t\t0\n"},
      {"spartan", "\xff\t", "1\t0\tff09\t0\n1\t-32\t\t0\n"},
      {"lines", "A\r\nB\rC", "A\nB\nC\n"},
      {"lines", "", ""},
  };
  for (const Case& c : cases) {
    ProbeRun run = Probe(c.call, c.input);
    EXPECT_EQ(run.exitCode, 0) << c.call;
    EXPECT_EQ(run.out, c.output) << c.call << " " << c.input;
    EXPECT_EQ(run.err, "") << c.call;
  }
}

// Arguments are single-quoted for the shell. An overlong port exits 1 with its error on stdout,
// and a non-Gopher scheme prints refused with exit 0.
TEST(Probe, NavigationCalls) {
  struct Case {
    const char* arguments;
    int exitCode;
    std::string output;
  };
  const Case cases[] = {
      {"go 'GOPHER://Host:7070/1/docs'", 0, "gopher\t486f7374\t7070\t2f312f646f6373\n"},
      {"go 'spartan://h'", 0, "spartan\t68\t300\t\n"},
      {"go ''", 0, "gopher\t\t70\t\n"},
      {"go 'https://host/'", 0, "refused\n"},
      {"go 'gopher://h:99999999999999999999/'", 1,
       "error\t\"99999999999999999999\" is an invalid integer\n"},
      {"port ' +71'", 0, "71\n"},
      {"port '71 '", 0, "70\n"},
      {"port -1", 0, "-1\n"},
      {"filename 'dir\\file.bin'", 0, "file.bin\n"},
      {"filename /pub/", 0, "\n"},
  };
  for (const Case& c : cases) {
    ProbeRun run = Probe(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
    EXPECT_EQ(run.out, c.output) << c.arguments;
  }
}

// The selector comes on stdin, so bytes such as NUL reach the probe unchanged.
TEST(Probe, SavenameReadsTheSelectorOnStdinAndPrintsTheSafeNameRaw) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string("/home/.profile\0.txt", 19), ".profile_.txt\n"},
      {"/x/..", "\n"},
      {"dir\\file.bin", "file.bin\n"},
      {"/\xff\xe2\x80\xae.exe", "\xff_.exe\n"},
      {"/" + std::string(300, 'a'), std::string(255, 'a') + "\n"},
      {"", "\n"},
  };
  for (const auto& [selector, output] : cases) {
    ProbeRun run = Probe("savename", selector);
    EXPECT_EQ(run.exitCode, 0) << selector;
    EXPECT_EQ(run.out, output) << selector;
    EXPECT_EQ(run.err, "") << selector;
  }
  // The file name part itself is still given as it stands.
  EXPECT_EQ(Probe("filename /x/..").out, "..\n");
}

TEST(Probe, FetchFailureGivesTheDialogMessageAndExitOne) {
  // Port 0 cannot be connected to, so the fetch fails with the dialog's message on stderr.
  ProbeRun run = Probe("fetch 127.0.0.1 0 /");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Failed to get data: Connect to 127.0.0.1:0 failed.\n");
}

// The transport now tells its callers that such an answer was cut; the probe still prints what
// arrived, as for any answer.
TEST(Probe, FetchPrintsWhatArrivedBeforeAResetAndExitsZero) {
  const char bytes[] = "1Part\t/p\t127.0.0.1\t70\r\n\0\xff";
  // The literal contains a NUL, so the string is built from the array size minus its terminator to
  // keep every byte.
  const std::string part(bytes, sizeof bytes - 1);
  // The server sends `part` and then resets the connection instead of closing it.
  TLoopbackServer server(TReply::Reset(part));
  ProbeRun run = Probe("fetch 127.0.0.1 " + std::to_string(server.Port()) + " /");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out == part);
  EXPECT_EQ(run.err, "");
}

TEST(Probe, UnknownCallsAreRefused) {
  ProbeRun run = Probe("frobnicate");
  // An unknown call exits 2 and prints nothing on stdout.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
}

// Pages are built as the window builds them, from chunks: however the answer is cut, and whether
// it comes on stdin or from a server as it arrives, the rows and lines are the same.
TEST(Probe, PageCallsPrintTheSameWhateverTheChunksAndWhereverTheAnswerComesFrom) {
  std::string big;  // past the size from which a second thread builds the page
  // 5 << 19 is 2,621,440 bytes. Every third item, where i % 3 is 0, ends in a bare LF, and the
  // others end in CR LF.
  for (int i = 0; big.size() < (5 << 19); ++i)
    big += "1Item " + std::to_string(i) + "\t/s\th\t70" + (i % 3 ? "\r\n" : "\n");
  const std::pair<const char*, std::string> cases[] = {
      {"menu", "1a\tb\t\th\r\n\r\ni\n.\r\nafter\n"},
      {"text", "x\ty\r\n..dot\r\n.\r\n" + std::string(200, 'w')},
      {"spartan", "20 text/gemini\r\n\xff\t\r\r\n"},
      {"lines", "A\r\nB\rC\n\r"},
      {"menu", big},
      {"lines", big},
  };
  for (const auto& [call, input] : cases) {
    SCOPED_TRACE(std::string(call) + " of " + std::to_string(input.size()) + " bytes");
    const ProbeRun whole = Probe(call, input);
    ASSERT_EQ(whole.exitCode, 0);
    ASSERT_FALSE(whole.out.empty());
    for (const char* chunk : {"1", "2", "7", "4093"}) {
      // For inputs over 100000 bytes, only the 4093-byte chunk is tried.
      if (input.size() > 100000 && std::string(chunk) != "4093") continue;
      const ProbeRun cut = Probe(std::string(call) + " --chunk " + chunk, input);
      EXPECT_EQ(cut.exitCode, 0) << chunk;
      EXPECT_TRUE(cut.out == whole.out) << "cut in chunks of " << chunk;
    }
    // Pieces of size / 5 + 1 bytes, 5 ms apart, give at most five pieces; for example, 48 bytes go
    // out as 10, 10, 10, 10 and 8.
    TLoopbackServer server(
        TReply::Trickle(input, input.size() / 5 + 1, std::chrono::milliseconds(5)));
    const ProbeRun fetched =
        Probe(std::string(call) + " 127.0.0.1 " + std::to_string(server.Port()) + " /sel");
    EXPECT_EQ(fetched.exitCode, 0);
    EXPECT_TRUE(fetched.out == whole.out) << "fetched";
    EXPECT_EQ(fetched.err, "");
  }
  const ProbeRun menu = Probe("menu", big);
  EXPECT_EQ(std::count(menu.out.begin(), menu.out.end(), '\n'),
            std::count(big.begin(), big.end(), '\n') + 1)
      << "one row per line, and a blank row after the last LF";
}

TEST(Probe, PageCallsRefuseABadChunkAndReportAFailedFetch) {
  // A zero, negative, non-numeric or missing chunk value and an unknown option all exit 2 and
  // print nothing.
  for (const char* arguments : {"menu --chunk 0", "text --chunk -3", "spartan --chunk x",
                                "lines --chunk", "menu --size 4"}) {
    const ProbeRun run = Probe(arguments, "i\n");
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
  }
  // A failed fetch through a page call gives the same message and exit code as the fetch call.
  const ProbeRun run = Probe("menu 127.0.0.1 0 /");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Failed to get data: Connect to 127.0.0.1:0 failed.\n");
}
