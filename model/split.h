// The byte-string helpers that page text is cut with.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/byte_scan.h"

namespace tolvane::model {

// Lines of page text: LF ends a line, CR is dropped wherever it stands, and the text after the
// last LF is always a last line (so the empty text gives one empty line).
std::vector<std::string> SplitLines(std::string_view text);

// A line with a CR anywhere but at its end, as its rows see it: copied into `scratch` without its
// CRs.
inline std::string_view WithoutCrs(std::string_view line, std::string& scratch) {
  scratch.clear();
  for (char c : line)
    if (c != '\r') scratch.push_back(c);
  return scratch;
}

// As ForEachLine, but the text after the last LF is a last line only when `toEnd`: without it,
// only lines that an LF ends are visited, as in an answer of which more may come. A `visit` that
// takes a second argument gets where the next line begins too (the text's size after the last).
template <typename Visit>
void ForEachLineOf(std::string_view text, bool toEnd, Visit&& visit) {
  const char* data = text.data();
  const size_t end = text.size();
  std::string scratch;
  size_t pos = 0;
  for (;;) {
    const void* lf = end > pos ? std::memchr(data + pos, '\n', end - pos) : nullptr;
    if (!lf && !toEnd) return;
    size_t lineEnd = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : end;
    std::string_view line(data + pos, lineEnd - pos);
    const size_t cr = line.find('\r');
    if (cr != std::string_view::npos) {
      if (cr + 1 == line.size()) {
        line.remove_suffix(1);  // the common CR LF needs no copy
      } else {
        line = WithoutCrs(line, scratch);
      }
    }
    if constexpr (std::is_invocable_v<Visit, std::string_view, size_t>) {
      if (!visit(line, lf ? lineEnd + 1 : end) || !lf) return;
    } else {
      if (!visit(line) || !lf) return;
    }
    pos = lineEnd + 1;
  }
}

// Calls `visit` with each line that SplitLines would give, in order, without building the list;
// stops early when `visit` returns false. A line is a view that lives until the next call.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
  ForEachLineOf(text, true, visit);
}

// Number of lines that SplitLines would give.
size_t CountLines(std::string_view text);

// The bytes of the lines that ForEachLine must copy to drop a CR (one not just before the LF).
size_t AlteredLineBytes(std::string_view text);

// The bytes 0 to 32 are blank where a text line is wrapped; bytes above 127 are not.
inline bool IsBlankByte(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace tolvane::model
