// One pass over page text that finds, 64 bytes at a time, both ways its lines are cut: the rows'
// lines (ForEachLineOf's rule) and the page source's (CR, LF and CR LF each end one), and what it
// costs to copy the rows' lines that must be altered. It is how a page is built while it arrives,
// where the separate passes of those rules cost several times more than the one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/byte_scan.h"
#include "model/split.h"

namespace tolvane::model {

struct TLineScan {
  // The text after the last LF is visited as a last line.
  bool VisitTail = false;
  // Rows' lines are visited; once a visit returns false they are not any more.
  bool VisitLines = true;
  // Page source line starts are visited.
  bool VisitStarts = false;
};

struct TLineScanResult {
  // What AlteredLineBytes gives for the text: every line counts, visited or not.
  uint64_t Altered = 0;
  // Of every byte of the text.
  TLineByteCounts Counts;
};

// Visits what `how` asks for, in the order of the text: `line(view)` with each line exactly as
// ForEachLineOf gives it (valid until the next call), and `start(pos)` with each position where a
// page source line starts (AddText's rule for `text` on its own).
template <typename Line, typename Start>
TLineScanResult ScanLines(std::string_view text, TLineScan how, Line&& line, Start&& start) {
  const char* data = text.data();
  const size_t size = text.size();
  uint64_t altered = 0;
  TLineByteTally tally;
  size_t lineStart = 0;
  size_t firstCr = SIZE_MAX;  // the first CR of the current line
  std::string scratch;
  auto endLine = [&](size_t end) {
    std::string_view view(data + lineStart, end - lineStart);
    if (firstCr != SIZE_MAX) {
      if (firstCr + 1 == end) {
        view.remove_suffix(1);  // the common CR LF needs no copy
      } else {
        altered += view.size();
        if (how.VisitLines) view = WithoutCrs(view, scratch);
      }
    }
    if (how.VisitLines && !line(view)) how.VisitLines = false;
  };
  if (how.VisitStarts && size > 0) start(size_t{0});
  for (size_t base = 0; base < size; base += 64) {
    const TLineEndMasks masks = size - base >= 64
                                    ? tally.MasksOf(data + base)
                                    : LineEndMasksOfPart(data + base, size - base, tally);
    for (uint64_t ends = masks.Lf | masks.Cr; ends != 0; ends &= ends - 1) {
      const int bit = std::countr_zero(ends);
      const size_t at = base + static_cast<size_t>(bit);
      if ((masks.Cr >> bit) & 1) {
        if (firstCr == SIZE_MAX) firstCr = at;
        // A CR before an LF ends its source line together with it.
        if (how.VisitStarts && at + 1 < size && data[at + 1] != '\n') start(at + 1);
        continue;
      }
      if (how.VisitStarts && at + 1 < size) start(at + 1);
      endLine(at);
      lineStart = at + 1;
      firstCr = SIZE_MAX;
    }
  }
  if (how.VisitTail) endLine(size);
  return {altered, tally.Counts()};
}

}  // namespace tolvane::model
