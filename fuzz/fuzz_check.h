// What the fuzz targets share: a check that stops the run with a message, and helpers to look at
// rows and lines without the code under test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/arriving_page.h"
#include "model/elements.h"

// Unlike assert, always compiled in: the targets are built as release programs too.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace fuzz {

// Lines of page text by the rows' rule, written out plainly: LF ends a line, CR is dropped
// wherever it stands, and what follows the last LF is the last line.
inline std::vector<std::string> RowLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else if (c != '\r')
      lines.back() += c;
  }
  return lines;
}

inline std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

inline bool SameRows(const tolvane::model::TElementList& a, const tolvane::model::TElementList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const tolvane::model::TElement x = a[i], y = b[i];
    if (x.ElementType != y.ElementType || x.Text != y.Text || x.Top != y.Top ||
        x.Fields.size() != y.Fields.size())
      return false;
    for (size_t f = 0; f < x.Fields.size(); ++f)
      if (x.Fields[f] != y.Fields[f]) return false;
  }
  return true;
}

// The pieces that wrapping a line at 80 bytes gives: the first 80 bytes, then the rest for as
// long as it holds a byte above 32.
inline std::vector<std::string_view> Pieces(std::string_view line) {
  std::vector<std::string_view> pieces;
  for (;;) {
    pieces.push_back(line.substr(0, 80));
    if (line.size() <= 80) return pieces;
    line.remove_prefix(80);
    bool visible = false;
    for (char c : line) visible = visible || static_cast<unsigned char>(c) > 32;
    if (!visible) return pieces;
  }
}

// The page of `answer` built as the window builds it: through TArrivingPage, fed in chunks of
// random sizes (one byte to all of it, drawn from the answer's own bytes so that a replay cuts
// the same), its bytes in place so that a large one is built on the second thread.
inline tolvane::model::TPage ArrivingPage(tolvane::model::TPageKind kind, std::string_view answer) {
  uint64_t seed = 14695981039346656037ull;
  for (unsigned char c : answer) seed = (seed ^ c) * 1099511628211ull;
  std::mt19937_64 random(seed);
  constexpr uint64_t kNoBudget = std::numeric_limits<uint64_t>::max();
  std::string received;
  received.reserve(answer.size());
  tolvane::model::TArrivingPage arriving(kind, kNoBudget);
  for (size_t at = 0; at < answer.size();) {
    // Mostly small chunks, which cut lines, CR LF pairs and blocks everywhere; some large ones.
    const size_t most = random() % 4 == 0 ? answer.size() : 70;
    const size_t chunk = 1 + static_cast<size_t>(random() % most);
    received.append(answer.substr(at, chunk));
    at += chunk;
    arriving.Receive(received, true, nullptr);
  }
  arriving.Finish(received);
  arriving.End(received);
  FUZZ_CHECK(!arriving.TooLarge());
  std::optional<tolvane::model::TPage> page = arriving.TakePage();
  if (!page) {
    // Only an empty answer makes no page: the window takes it for a failed load.
    FUZZ_CHECK(answer.empty());
    return tolvane::model::BuildPage(kind, std::string(), kNoBudget);
  }
  return std::move(*page);
}

}  // namespace fuzz
