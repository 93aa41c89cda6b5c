// What a page says, as a copy of a selection gives it: the answer's lines rather than the rows
// the wrap made of them. Pieces of one line are joined back, every line ends with LF, a text
// document's TABs come back from their eight spaces, a menu row gives its display text, and bytes
// that are not UTF-8 come out as U+FFFD, as the rows show them.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/elements.h"

namespace tolvane::model {

// A place between two bytes of a row's text (as the row holds it: TABs expanded).
struct TTextPoint {
  int64_t Row = 0;
  size_t Byte = 0;
  auto operator<=>(const TTextPoint&) const = default;
};

// Writes the text from `from` to `to` (not included) in steps, so that a page of millions of
// rows can be copied between other work. A `to` at byte 0 of a row takes the rows before it
// whole, their line ends included. The rows must live unchanged while it writes.
class TPageTextWriter {
 public:
  TPageTextWriter(const TElementList& rows, TTextPoint from, TTextPoint to);

  // Appends the text of about `rows` more rows to `out`; true once all of it is there.
  bool Step(size_t rows, std::string& out);
  bool Done() const { return done_; }
  // Bytes the whole text may take, for one allocation (an estimate, not a limit).
  size_t SizeHint() const;

 private:
  bool StepMenu(size_t rows, std::string& out);
  bool StepText(size_t rows, std::string& out);
  // The bytes of row `row`'s text from `from` to `to`, as the answer has them in `piece`.
  std::string_view Part(int64_t row, std::string_view piece) const;

  const TElementList& rows_;
  TTextPoint from_;
  TTextPoint to_;
  bool done_ = false;
  // Text pages: the answer's line where the next step goes on, and the row of its first piece.
  size_t line_ = 0;
  int64_t lineRow_ = 0;
  std::string scratch_;
};

// The whole text from `from` to `to`, in one step.
std::string PageText(const TElementList& rows, TTextPoint from, TTextPoint to);

// Appends `bytes` with every byte that is not part of well-formed UTF-8 as U+FFFD.
void AppendShownUtf8(std::string_view bytes, std::string& out);

}  // namespace tolvane::model
