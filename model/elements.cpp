/*
 * Keeps a page's rows as compact records: a 32-bit offset and length per row, plus a kind byte
 * with the element type and two flag bits. A row's text is either a view into the answer bytes or,
 * with kOwn set, a slice of the list's own copied bytes. Text, fields and top are only worked out
 * when a row is read. The 32-bit reach of every offset is checked at construction, in Adopt and on
 * each added row.
 */
#include "model/elements.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "model/huge_pages.h"
#include "model/split.h"

namespace tolvane::model {

namespace {

// Row offsets and lengths are stored as uint32, so any position a row reaches must fit under this.
constexpr uint64_t kMaxOffset = std::numeric_limits<uint32_t>::max();

}  // namespace

size_t TFieldList::size() const {
  switch (rule_) {
    case TFieldRule::Tabs:
      // One more field than TAB bytes: "a\tb\tc" has 3.
      return CountByte(line_, '\t') + 1;
    case TFieldRule::Text:
      return 1;
    case TFieldRule::None:
      break;
  }
  return 0;
}

std::string_view TFieldList::operator[](size_t i) const {
  if (rule_ != TFieldRule::Tabs) return line_;
  std::string_view rest = line_;
  // Skips one TAB per field; past the last TAB, find gives npos, npos + 1 wraps to 0, and rest
  // keeps the last field.
  for (; i > 0; --i) rest.remove_prefix(rest.find('\t') + 1);
  return rest.substr(0, rest.find('\t'));
}

TElementList::TElementList(std::shared_ptr<const std::string> bytes, TFieldRule rule)
    : bytes_(std::move(bytes)), rule_(rule) {
  if (bytes_ && bytes_->size() > kMaxOffset) throw std::length_error("page text too long");
  if (bytes_) view_ = *bytes_;
}

void TElementList::Adopt(std::shared_ptr<const std::string> bytes) {
  const size_t size = bytes ? bytes->size() : 0;
  // As if the rows had been made after the bytes were in: the own bytes' offsets ran on from them.
  if (size > kMaxOffset || (!own_.empty() && size + own_.size() > kMaxOffset))
    throw std::length_error("page text too long");
  bytes_ = std::move(bytes);
  view_ = bytes_ ? std::string_view(*bytes_) : std::string_view();
  // The rows are complete: the room grown for more goes back.
  rows_.shrink_to_fit();
  kinds_.shrink_to_fit();
}

std::string_view TElementList::Line(size_t i) const {
  const TRow row = rows_[i];
  // The kOwn bit alone decides whether the offset counts from the copied bytes or from the view.
  if (kinds_[i] & kOwn) return {own_.data() + row.Offset, row.Length};
  return {view_.data() + row.Offset, row.Length};
}

TElement TElementList::operator[](size_t i) const {
  TElement element;
  const uint8_t kind = kinds_[i];
  // The low bits carry the type; the blank and own flags are masked off first.
  element.ElementType = static_cast<TElementType>(kind & ~(kBlank | kOwn));
  if (kind & kBlank) return element;
  // The top comes from the index alone: row 3 is at 72.
  element.Top = static_cast<int64_t>(i) * RowHeight;
  const std::string_view line = Line(i);
  element.Fields = TFieldList(line, rule_);
  element.Text = rule_ == TFieldRule::Tabs ? line.substr(0, line.find('\t')) : line;
  return element;
}

std::optional<TElement> TElementList::At(int64_t row) const {
  if (row < 0 || static_cast<uint64_t>(row) >= size()) return std::nullopt;
  return (*this)[static_cast<size_t>(row)];
}

std::optional<size_t> TElementList::ViewedAt(size_t i) const {
  if (kinds_[i] & (kBlank | kOwn)) return std::nullopt;
  return rows_[i].Offset;
}

void TElementList::Reserve(size_t rows, size_t ownBytes) {
  ReserveLarge(rows_, rows);
  ReserveLarge(kinds_, rows);
  if (ownBytes > 0) ReserveLarge(own_, ownBytes);
}

void TElementList::Add(TElementType type, uint64_t offset, size_t length, uint8_t flags) {
  // Own bytes are reached past the viewed ones, as one 32-bit range.
  const uint64_t reach = offset + length + (flags & kOwn ? view_.size() : 0);
  if (reach > kMaxOffset) throw std::length_error("page text too long");
  rows_.push_back({static_cast<uint32_t>(offset), static_cast<uint32_t>(length)});
  kinds_.push_back(static_cast<uint8_t>(type | flags));
}

void TElementList::AddBlankRow() {
  rows_.push_back({0, 0});
  kinds_.push_back(static_cast<uint8_t>(etInfo) | kBlank);
}

void TElementList::AddRow(TElementType type, std::string_view line) {
  const char* data = view_.data();
  // Compared as addresses: the line either lies in the viewed bytes or is a scratch copy.
  const auto at = reinterpret_cast<uintptr_t>(line.data());
  const auto begin = reinterpret_cast<uintptr_t>(data);
  // A line lying wholly inside the view is stored by its distance from the view's start, and
  // nothing is copied.
  if (data && !view_.empty() && at >= begin && at + line.size() <= begin + view_.size()) {
    Add(type, at - begin, line.size(), 0);
    return;
  }
  // Otherwise the line is appended to the own bytes, and its offset is where the append began.
  const size_t ownAt = own_.size();
  own_.append(line);
  AddOwnRow(type, ownAt);
}

void TElementList::AddOwnRow(TElementType type, size_t at) {
  Add(type, at, own_.size() - at, kOwn);
}

void TElementList::Truncate(size_t count) {
  // Never grows the list: a count at or above the current size leaves it as it is.
  if (count >= kinds_.size()) return;
  rows_.resize(count);
  kinds_.resize(count);
}

size_t TElementList::CapacityBytes() const {
  // A string's inline room is no memory of its own.
  const size_t own = own_.capacity() > std::string().capacity() ? own_.capacity() : 0;
  return own + rows_.capacity() * sizeof(TRow) + kinds_.capacity();
}

}  // namespace tolvane::model
