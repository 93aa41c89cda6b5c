#include "model/elements.h"

#include "model/huge_pages.h"

TElement TElementList::operator[](size_t i) const {
  const TRow& row = rows_[i];
  TElement element;
  element.ElementType = row.Type;
  element.Top = row.Blank ? BlankRowTop : static_cast<int64_t>(i) * RowHeight;
  element.Text = {bytes_.data() + row.Text.Offset, static_cast<size_t>(row.Text.Length)};
  if (row.FieldCount > 0)
    element.Fields = TFieldList(bytes_.data(), fields_.data() + row.FirstField, row.FieldCount);
  return element;
}

void TElementList::Reserve(size_t rows, size_t bytes, size_t fields) {
  ReserveLarge(rows_, rows);
  ReserveLarge(bytes_, bytes);
  ReserveLarge(fields_, fields);
}

void TElementList::AddBlankRow() {
  rows_.push_back({etInfo, true, {}, 0, 0});
}

TSpan TElementList::AddBytes(std::string_view bytes) {
  TSpan span{bytes_.size(), bytes.size()};
  bytes_.append(bytes);
  return span;
}

void TElementList::AddRow(TElementType type, TSpan text, size_t firstField) {
  rows_.push_back({type, false, text, firstField, fields_.size() - firstField});
}

void TElementList::Truncate(size_t count) {
  if (count < rows_.size()) rows_.resize(count);
}

size_t TElementList::CapacityBytes() const {
  return bytes_.capacity() + rows_.capacity() * sizeof(TRow) + fields_.capacity() * sizeof(TSpan);
}
