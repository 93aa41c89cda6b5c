// Runs the core functions on bytes and prints what they made, for debugging, benchmarks and
// conformance checks. Byte strings are printed as lowercase hex, fields separated by one TAB.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "model/gopher_menu.h"
#include "model/page_source.h"
#include "model/text_page.h"
#include "nav/browser.h"
#include "net/transport.h"
#include "tools/probe_nav.h"
#include "tools/probe_output.h"

using namespace tolvane::model;
using namespace tolvane::net;

namespace {

std::string ReadStdin() {
  std::string bytes;
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, n);
  return bytes;
}

void PrintRows(const TElementList& rows) {
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) {
    TElement row = rows[i];
    out += std::to_string(static_cast<int>(row.ElementType));
    out += '\t';
    out += std::to_string(row.Top);
    out += '\t';
    AppendHex(row.Text, out);
    out += '\t';
    out += std::to_string(row.Fields.size());
    for (size_t f = 0; f < row.Fields.size(); ++f) {
      out += '\t';
      AppendHex(row.Fields[f], out);
    }
    out += '\n';
    if (out.size() > (1 << 20)) {
      WriteStdout(out);
      out.clear();
    }
  }
  WriteStdout(out);
}

int Fetch(const std::string& host, const std::string& portText, const std::string& request) {
  char* end = nullptr;
  long long port = std::strtoll(portText.c_str(), &end, 10);
  if (portText.empty() || *end != '\0') {
    std::fputs("usage: tolvane-probe fetch HOST PORT REQUEST\n", stderr);
    return 2;
  }
  std::string answer;
  TFetchResult result = ::Fetch(host, static_cast<int32_t>(port), request, answer);
  if (!result.Ok()) {
    std::string message = std::string(tolvane::nav::kFailedPrefix) + result.Message + "\n";
    std::fwrite(message.data(), 1, message.size(), stderr);
    return 1;
  }
  WriteStdout(answer);
  return 0;
}

int Usage() {
  std::fputs(
      "usage: tolvane-probe menu|text|spartan|lines < ANSWER\n"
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
  if (argc == 2 && call == "menu") {
    PrintRows(ParseGopherCode(ReadStdin()));
  } else if (argc == 2 && call == "text") {
    PrintRows(ParseGopherCode(ConvertGopherCode(ReadStdin())));
  } else if (argc == 2 && call == "spartan") {
    PrintRows(ParseSpartanCode(ConvertSpartanCode(ReadStdin())));
  } else if (argc == 2 && call == "lines") {
    TPageSource source;
    source.AddText(ReadStdin());
    WriteStdout(source.SavedBytes());
  } else if (argc == 2 && call == "savename") {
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
  } else {
    return Usage();
  }
  return 0;
}
