// The rows of a page. A page of a million rows must stay small and quick to build, so a row is a
// small record whose text is a view into the answer's own bytes wherever it can be; only lines
// that had to be altered (a CR dropped from the middle, TABs expanded) are copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/pod_vector.h"

namespace tolvane::model {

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

// How a list's rows get their fields from the line each one keeps.
enum class TFieldRule : uint8_t {
  Tabs,  // a menu line after its type character: TAB-separated, the first field is the text
  Text,  // one field, the text itself
  None,  // no fields
};

// The fields of one row, cut from its line when asked for.
class TFieldList {
 public:
  TFieldList() = default;
  TFieldList(std::string_view line, TFieldRule rule) : line_(line), rule_(rule) {}

  size_t size() const;
  bool empty() const { return size() == 0; }
  std::string_view operator[](size_t i) const;

 private:
  std::string_view line_;
  TFieldRule rule_ = TFieldRule::None;
};

// One row, as a view into its list; valid while the list lives unchanged.
struct TElement {
  TElementType ElementType = etInfo;
  std::string_view Text;
  TFieldList Fields;
  // 64 bits: a page of over 89 million rows would overflow 32.
  int64_t Top = BlankRowTop;
};

// The rows of one page. Built once by a parser, then only read. Copies share the viewed bytes.
class TElementList {
 public:
  TElementList() = default;
  // Rows that will view `bytes` (kept alive with the list) and cut their fields by `rule`.
  // Throws std::length_error for bytes that row offsets (32 bits) cannot reach.
  TElementList(std::shared_ptr<const std::string> bytes, TFieldRule rule);
  // Rows built while their bytes still arrive: lines are looked for in the view that SetView
  // gives, and Adopt hands over the whole bytes once they are in (same throw as above).
  explicit TElementList(TFieldRule rule) : rule_(rule) {}
  void SetView(std::string_view bytesSoFar) { view_ = bytesSoFar; }
  void Adopt(std::shared_ptr<const std::string> bytes);

  size_t size() const { return kinds_.size(); }
  bool empty() const { return kinds_.empty(); }
  TElement operator[](size_t i) const;
  // Row `row`, or nothing when the list has no such row (a row index from a click, a key or a
  // screen reader may lie anywhere).
  std::optional<TElement> At(int64_t row) const;

  // Building. Reserve the expected row count so that the parser allocates once.
  void Reserve(size_t rows, size_t ownBytes = 0);
  void AddBlankRow();
  // A row made from a non-empty line (its top is index × RowHeight). A line inside the viewed
  // bytes (or the view) is viewed; any other is copied into the list's own bytes.
  void AddRow(TElementType type, std::string_view line);
  // For a line built in place: append it to OwnBytes() from `at` to the end, then AddOwnRow.
  std::string& OwnBytes() { return own_; }
  void AddOwnRow(TElementType type, size_t at);
  // Drops every row from index `count` on.
  void Truncate(size_t count);

  // How the rows were cut: TFieldRule::Tabs for a menu, Text for a text document, None for a
  // Spartan page.
  TFieldRule Rule() const { return rule_; }
  // The viewed bytes (the answer), and where in them row `i`'s text starts, or nothing for a
  // blank row or one whose text had to be copied.
  std::string_view Bytes() const { return view_; }
  std::optional<size_t> ViewedAt(size_t i) const;

  // Memory held, for measurements; the viewed bytes are not counted (the page source or the
  // answer owns them).
  size_t CapacityBytes() const;

 private:
  // An offset into the viewed bytes, or into the own bytes for a row kind marked kOwn.
  struct TRow {
    uint32_t Offset;
    uint32_t Length;
  };
  static constexpr uint8_t kBlank = 0x80;
  static constexpr uint8_t kOwn = 0x40;

  std::string_view Line(size_t i) const;
  void Add(TElementType type, uint64_t offset, size_t length, uint8_t flags);

  std::shared_ptr<const std::string> bytes_;
  // The viewed bytes, or while building those received so far.
  std::string_view view_;
  std::string own_;
  TPodVector<TRow> rows_;
  // The row kind, with kBlank for a row made from an empty line.
  TPodVector<uint8_t> kinds_;
  TFieldRule rule_ = TFieldRule::None;
};

}  // namespace tolvane::model
