#include "model/page_text.h"

#include <algorithm>

#include "model/huge_pages.h"
#include "model/split.h"
#include "model/text_page.h"
#include "model/utf8.h"

namespace tolvane::model {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr size_t kTabWidth = 8;

// The bytes of a text document's piece whose expansion meets the displayed bytes `from` to `to`:
// a TAB is taken whole once any of its eight spaces is.
std::string_view UnexpandedPart(std::string_view piece, size_t from, size_t to) {
  size_t shown = 0;
  size_t begin = std::string_view::npos;
  size_t end = piece.size();
  for (size_t i = 0; i < piece.size(); ++i) {
    if (shown >= to) {
      end = i;
      break;
    }
    const size_t width = piece[i] == '\t' ? kTabWidth : 1;
    if (begin == std::string_view::npos && shown + width > from) begin = i;
    shown += width;
  }
  if (begin == std::string_view::npos) return {};
  return piece.substr(begin, std::max(end, begin) - begin);
}

}  // namespace

void AppendShownUtf8(std::string_view bytes, std::string& out) {
  size_t i = 0;
  while (i < bytes.size()) {
    size_t ascii = i;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    out.append(bytes.substr(i, ascii - i));
    i = ascii;
    if (i == bytes.size()) break;
    char32_t c;
    const size_t length = DecodeUtf8(bytes.substr(i), c);
    if (length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out.append(kReplacement);
      ++i;
    }
  }
}

TPageTextWriter::TPageTextWriter(const TElementList& rows, TTextPoint from, TTextPoint to)
    : rows_(rows), from_(from), to_(to) {
  const auto count = static_cast<int64_t>(rows.size());
  from_.Row = std::clamp<int64_t>(from_.Row, 0, count);
  if (to_.Row >= count) to_ = {count, 0};
  if (to_ <= from_) {
    done_ = true;
    return;
  }
  lineRow_ = from_.Row;
  if (rows_.Rule() == TFieldRule::Tabs) return;

  // Text pages are read from the answer, from the line of the nearest row at or before the
  // first that views it; the rows of copied lines (TABs, CRs) say nothing of where they lie.
  const std::string_view bytes = rows_.Bytes();
  const bool gopher = rows_.Rule() == TFieldRule::Text;
  line_ = 0;
  lineRow_ = 0;
  for (int64_t row = from_.Row; row >= 0; --row) {
    const std::optional<size_t> at = rows_.ViewedAt(static_cast<size_t>(row));
    if (!at) continue;
    const size_t lf = *at == 0 ? std::string_view::npos : bytes.rfind('\n', *at - 1);
    const size_t start = lf == std::string_view::npos ? 0 : lf + 1;
    int64_t index = 0;
    bool found = false;
    ForEachTextPiece(bytes, start, gopher, [&](std::string_view piece, bool first) {
      if (first && index > 0) return false;
      if (piece.data() == bytes.data() + *at) found = true;
      if (!found) ++index;
      return false;
    });
    if (!found) continue;  // the empty row after the last line end
    line_ = start;
    lineRow_ = row - index;
    break;
  }
}

size_t TPageTextWriter::SizeHint() const {
  if (done_) return 0;
  const size_t whole = rows_.Bytes().size() + 16;
  const auto spanned = static_cast<uint64_t>(to_.Row - from_.Row + 1);
  if (rows_.Rule() != TFieldRule::Tabs)
    return static_cast<size_t>(std::min<uint64_t>(whole, spanned * (WrapWidth + 1)));
  if (spanned > 4096) return whole;
  size_t size = 0;
  for (int64_t row = from_.Row; row <= to_.Row && row < static_cast<int64_t>(rows_.size()); ++row)
    size += rows_[static_cast<size_t>(row)].Text.size() + 1;
  return size;
}

bool TPageTextWriter::Step(size_t rows, std::string& out) {
  if (done_) return true;
  done_ = rows_.Rule() == TFieldRule::Tabs ? StepMenu(rows, out) : StepText(rows, out);
  return done_;
}

std::string_view TPageTextWriter::Part(int64_t row, std::string_view piece) const {
  const std::string_view shown = rows_[static_cast<size_t>(row)].Text;
  const size_t from = row == from_.Row ? std::min(from_.Byte, shown.size()) : 0;
  const size_t to = row == to_.Row ? std::min(to_.Byte, shown.size()) : shown.size();
  if (to <= from) return {};
  const bool gopher = rows_.Rule() == TFieldRule::Text;
  const size_t expanded = piece.size() + (gopher ? (kTabWidth - 1) * CountByte(piece, '\t') : 0);
  // A row that is not the piece it should be is copied as it shows.
  if (rows_.Rule() == TFieldRule::Tabs || expanded != shown.size())
    return shown.substr(from, to - from);
  if (from == 0 && to == shown.size()) return piece;
  return gopher ? UnexpandedPart(piece, from, to) : piece.substr(from, to - from);
}

bool TPageTextWriter::StepMenu(size_t rows, std::string& out) {
  const int64_t last = to_.Byte > 0 ? to_.Row : to_.Row - 1;
  for (size_t n = 0; lineRow_ <= last; ++n, ++lineRow_) {
    if (n == rows) return false;
    AppendShownUtf8(Part(lineRow_, {}), out);
    if (lineRow_ < to_.Row) out.push_back('\n');
  }
  return true;
}

bool TPageTextWriter::StepText(size_t rows, std::string& out) {
  const std::string_view bytes = rows_.Bytes();
  const int64_t last = to_.Byte > 0 ? to_.Row : to_.Row - 1;
  int64_t row = lineRow_;
  size_t visited = 0;
  bool any = false;
  // A line is whole once its last piece is in: joined, made valid UTF-8, and ended when the
  // selection goes on past it.
  auto endLine = [&](int64_t lastOfLine) {
    AppendShownUtf8(scratch_, out);
    scratch_.clear();
    if (lastOfLine >= from_.Row && lastOfLine < to_.Row) out.push_back('\n');
  };
  line_ = ForEachTextPiece(bytes, line_, rows_.Rule() == TFieldRule::Text,
                           [&](std::string_view piece, bool first) {
                             if (first && any) endLine(row - 1);
                             any = true;
                             if (row >= from_.Row && row <= last) scratch_.append(Part(row, piece));
                             ++row;
                             ++visited;
                             return visited < rows && row <= last;
                           });
  if (any) endLine(row - 1);
  lineRow_ = row;
  return row > last || line_ >= bytes.size();
}

std::string PageText(const TElementList& rows, TTextPoint from, TTextPoint to) {
  TPageTextWriter writer(rows, from, to);
  std::string text;
  ReserveLarge(text, writer.SizeHint());
  while (!writer.Step(1 << 16, text)) {
  }
  return text;
}

}  // namespace tolvane::model
