#include "tools/probe_page.h"

#include <cstdio>
#include <limits>

#include "model/arriving_page.h"
#include "nav/browser.h"
#include "net/transport.h"
#include "tools/probe_output.h"

using namespace tolvane::model;

namespace {

// Every page is printed whatever its size: the probe has no memory budget of its own.
constexpr uint64_t kNoBudget = std::numeric_limits<uint64_t>::max();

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

// Prints what `arriving` made of `answer` once it has ended.
int PrintPage(TArrivingPage& arriving, TPageKind kind, TPagePrint print, std::string& answer) {
  std::optional<TPage> page = arriving.TakePage();
  if (!page && !arriving.TooLarge()) {
    // An empty answer, which the window takes for a failed load and builds nothing of: its page
    // is the reference one.
    page = BuildPage(kind, std::move(answer), kNoBudget);
  }
  if (!page) {
    std::fputs("memory ran out while the page was built\n", stderr);
    return 1;
  }
  if (print == TPagePrint::Rows)
    PrintRows(page->Rows);
  else
    WriteStdout(page->Source.SavedBytes());
  return 0;
}

}  // namespace

int ProbePage(TPageKind kind, TPagePrint print, const std::string& input, size_t chunk) {
  // Room for all of it first, as the transport makes room for a large answer: its bytes stay in
  // place, so that a large one is built on the second thread as in the window.
  std::string received;
  received.reserve(input.size());
  TArrivingPage arriving(kind, kNoBudget);
  for (size_t at = 0; at < input.size(); at += chunk) {
    received.append(input, at, chunk);
    arriving.Receive(received, true, nullptr);
  }
  arriving.Finish(received);
  arriving.End(received);
  return PrintPage(arriving, kind, print, received);
}

int ProbeFetchedPage(TPageKind kind, TPagePrint print, const std::string& host, int32_t port,
                     const std::string& request) {
  std::string answer;
  TArrivingPage arriving(kind, kNoBudget);
  tolvane::net::TRequestOptions options;
  options.Received = [&](std::string_view soFar, bool settled) {
    arriving.Receive(soFar, settled, nullptr);
  };
  const tolvane::net::TFetchResult result =
      tolvane::net::Fetch(host, port, request, answer, options);
  if (result.Ok()) arriving.Finish(answer);
  arriving.End(answer);
  if (!result.Ok()) {
    const std::string message = std::string(tolvane::nav::kFailedPrefix) + result.Message + "\n";
    std::fwrite(message.data(), 1, message.size(), stderr);
    return 1;
  }
  return PrintPage(arriving, kind, print, answer);
}
