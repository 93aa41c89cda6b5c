// The rows of a page. A page of a million rows must stay small and quick to build, so the list
// keeps every row's bytes in one buffer and hands out light views of its rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a row is, and the kind of fetch that Gopher navigation performs.
enum TElementType : int32_t {
  etText = 0,
  etInfo = 1,
  etMenu = 2,
  etBinary = 3,
  etImage = 4,
  etSearch = 5,
  etUnknown = 6,
  etHtml = 7,
};

constexpr int RowHeight = 24;
// Top of a row made from an empty line: above the view, so its own band stays blank.
constexpr int64_t BlankRowTop = -32;

// A stretch of a buffer, kept as offsets so that the buffer may grow while rows are added.
struct TSpan {
  uint64_t Offset = 0;
  uint64_t Length = 0;
};

// The fields of one row, viewed in the list that owns them.
class TFieldList {
 public:
  TFieldList() = default;
  TFieldList(const char* bytes, const TSpan* spans, size_t count)
      : bytes_(bytes), spans_(spans), count_(count) {}

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::string_view operator[](size_t i) const {
    return {bytes_ + spans_[i].Offset, static_cast<size_t>(spans_[i].Length)};
  }

 private:
  const char* bytes_ = nullptr;
  const TSpan* spans_ = nullptr;
  size_t count_ = 0;
};

// One row, as a view into its list; valid while the list lives unchanged.
struct TElement {
  TElementType ElementType = etInfo;
  std::string_view Text;
  TFieldList Fields;
  // 64 bits: a page of over 89 million rows would overflow 32.
  int64_t Top = BlankRowTop;
};

// The rows of one page. Built once by a parser, then only read.
class TElementList {
 public:
  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  TElement operator[](size_t i) const;

  // Building. Reserve with the expected totals so that the parser allocates once.
  void Reserve(size_t rows, size_t bytes, size_t fields);
  void AddBlankRow();
  // Adds `bytes` to the buffer and returns where they landed.
  TSpan AddBytes(std::string_view bytes);
  // Appends bytes to the buffer; the caller tracks where they landed with BufferSize().
  std::string& Buffer() { return bytes_; }
  size_t BufferSize() const { return bytes_.size(); }
  void AddField(TSpan field) { fields_.push_back(field); }
  size_t FieldCount() const { return fields_.size(); }
  // A row made from a non-empty line (its top is index × RowHeight), whose fields are those
  // added since `firstField`.
  void AddRow(TElementType type, TSpan text, size_t firstField);
  // Drops every row from index `count` on.
  void Truncate(size_t count);

  // Memory held, for measurements.
  size_t CapacityBytes() const;

 private:
  struct TRow {
    TElementType Type;
    bool Blank;
    TSpan Text;
    uint64_t FirstField;
    uint64_t FieldCount;
  };

  std::string bytes_;
  std::vector<TRow> rows_;
  std::vector<TSpan> fields_;
};
