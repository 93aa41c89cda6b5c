// What the fuzz targets share: a check that stops the run with a message, and helpers to look at
// rows and lines without the code under test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace fuzz
