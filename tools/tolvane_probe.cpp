// Runs the core functions on bytes and prints what they made, for debugging, benchmarks and
// conformance checks. Byte strings are printed as lowercase hex, fields separated by one TAB.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "nav/browser.h"
#include "net/transport.h"
#include "tools/probe_nav.h"
#include "tools/probe_output.h"
#include "tools/probe_page.h"

using namespace tolvane::model;
using namespace tolvane::net;

namespace {

// Reads stdin to its end in 64 KiB blocks and appends each block as read, so NUL bytes and input
// of any length survive.
std::string ReadStdin() {
  std::string bytes;
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, n);
  return bytes;
}

// A port or chunk size in decimal; false for anything else.
bool ReadNumber(const std::string& text, long long& number) {
  // strtoll stops at the first character that is not part of a number.
  char* end = nullptr;
  number = std::strtoll(text.c_str(), &end, 10);
  // The text counts as a number only if it is non-empty and the parse reached its end. So "80x"
  // and "" fail, while " 80" passes because strtoll skips leading space.
  return !text.empty() && *end == '\0';
}

// The fetch call prints the raw answer to REQUEST on stdout unchanged. A transport failure prints
// the prefixed message on stderr with status 1, and an unreadable port is a usage error with
// status 2.
int Fetch(const std::string& host, const std::string& portText, const std::string& request) {
  long long port = 0;
  if (!ReadNumber(portText, port)) {
    std::fputs("usage: tolvane-probe fetch HOST PORT REQUEST\n", stderr);
    return 2;
  }
  std::string answer;
  // The leading :: names the transport's Fetch, brought in by the using directive, rather than
  // this function.
  TFetchResult result = ::Fetch(host, static_cast<int32_t>(port), request, answer);
  if (!result.Ok()) {
    std::string message = std::string(tolvane::nav::kFailedPrefix) + result.Message + "\n";
    std::fwrite(message.data(), 1, message.size(), stderr);
    return 1;
  }
  WriteStdout(answer);
  return 0;
}

// Status 2 marks a misuse of the command line, kept apart from status 1, which means the call
// itself failed.
int Usage() {
  std::fputs(
      "usage: tolvane-probe menu|text|spartan|lines [--chunk N] < ANSWER\n"
      "       tolvane-probe menu|text|spartan|lines HOST PORT REQUEST\n"
      "       tolvane-probe savename < SELECTOR\n"
      "       tolvane-probe fetch HOST PORT REQUEST\n"
      "       tolvane-probe go ADDRESS | port TEXT | filename SELECTOR\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view call = argv[1];
  struct TPageCall {
    const char* Name;
    TPageKind Kind;
    TPagePrint Print;
  };
  // The page source is the menu's, and so its lines.
  static constexpr TPageCall kPageCalls[] = {
      {"menu", TPageKind::GopherMenu, TPagePrint::Rows},
      {"text", TPageKind::GopherText, TPagePrint::Rows},
      {"spartan", TPageKind::Spartan, TPagePrint::Rows},
      {"lines", TPageKind::GopherMenu, TPagePrint::SavedLines},
  };
  // Each page call accepts three forms: stdin alone, fed in the transport's chunk size; stdin with
  // --chunk N for a positive N; or HOST PORT REQUEST to fetch the page live.
  for (const TPageCall& page : kPageCalls) {
    if (call != page.Name) continue;
    long long number = 0;
    if (argc == 2) return ProbePage(page.Kind, page.Print, ReadStdin(), kReceiveChunk);
    if (argc == 4 && std::string_view(argv[2]) == "--chunk" && ReadNumber(argv[3], number) &&
        number > 0)
      return ProbePage(page.Kind, page.Print, ReadStdin(), static_cast<size_t>(number));
    if (argc == 5 && ReadNumber(argv[3], number))
      return ProbeFetchedPage(page.Kind, page.Print, argv[2], static_cast<int32_t>(number),
                              argv[4]);
    // A page name with any other arguments is a usage error at once; it never falls through to the
    // other calls.
    return Usage();
  }
  // The other calls are matched on name and argument count together, so a known name with the
  // wrong count ends in Usage.
  if (argc == 2 && call == "savename") {
    // On stdin, so that the selector may hold a NUL.
    return ProbeSavename(ReadStdin());
  } else if (argc == 5 && call == "fetch") {
    return Fetch(argv[2], argv[3], argv[4]);
  } else if (argc == 3 && call == "go") {
    return ProbeGo(argv[2]);
  } else if (argc == 3 && call == "port") {
    return ProbePort(argv[2]);
  } else if (argc == 3 && call == "filename") {
    return ProbeFilename(argv[2]);
  }
  return Usage();
}
