#include "model/split.h"

#include <cstring>

namespace tolvane::model {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

size_t CountLines(std::string_view text) {
  // CountByte's hand-written count (SSE2 on x86-64): short lines cost no call each.
  return 1 + CountByte(text, '\n');
}

size_t AlteredLineBytes(std::string_view text) {
  // Mostly there is no CR, or each one stands just before an LF or at the very end: no copies,
  // which counting shows without a call per line.
  const size_t crs = CountByte(text, '\r');
  if (crs == 0 || crs == CountCrLf(text) + (text.back() == '\r' ? 1 : 0)) return 0;
  size_t bytes = 0;
  const char* data = text.data();
  const char* end = data + text.size();
  for (const char* p = data; p < end;) {
    const void* cr = std::memchr(p, '\r', static_cast<size_t>(end - p));
    if (!cr) break;
    const char* at = static_cast<const char*>(cr);
    const void* lf = std::memchr(at, '\n', static_cast<size_t>(end - at));
    const char* lineEnd = lf ? static_cast<const char*>(lf) : end;
    if (at + 1 != lineEnd) {
      // The whole line is copied, from its start.
      const char* lineStart = at;
      while (lineStart > data && lineStart[-1] != '\n') --lineStart;
      bytes += static_cast<size_t>(lineEnd - lineStart);
    }
    p = lineEnd + (lf ? 1 : 0);
    if (!lf) break;
  }
  return bytes;
}

}  // namespace tolvane::model
