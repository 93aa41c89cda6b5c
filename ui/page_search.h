// Finding a text in a page's rows, case-insensitively, in the text each row draws. The search
// goes in steps of a bounded number of rows, so that the window can paint between them; it starts
// at a given row, runs to the end of the page and wraps around to the start.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/elements.h"

// One match: where it lies in the row's drawn text, in UTF-16 units as the row is drawn.
struct TFindMatch {
  int64_t Row = -1;
  int Start = 0;
  int Length = 0;
  bool operator==(const TFindMatch&) const = default;
};

class TPageSearch {
 public:
  // `rows` must live unchanged while the search is used; an empty `needle` finds nothing.
  TPageSearch(const tolvane::model::TElementList& rows, const QString& needle, int64_t fromRow);

  // Looks through at most `rowBudget` more rows; true once every row has been looked at.
  bool Step(int64_t rowBudget);
  bool Done() const { return done_; }

  // The first match at or after the starting row, wrapping around; known as soon as it is found.
  std::optional<TFindMatch> First() const;
  // Every match in page order, and the index of First() among them; complete once Done().
  const std::vector<TFindMatch>& Matches() const { return matches_; }
  size_t FirstIndex() const { return firstIndex_; }

 private:
  void MatchRow(int64_t row, std::vector<TFindMatch>& out) const;
  void MatchAscii(std::string_view text, int64_t row, std::vector<TFindMatch>& out) const;
  void MatchUnicode(std::string_view text, int64_t row, std::vector<TFindMatch>& out) const;

  const tolvane::model::TElementList& rows_;
  QString needle_;
  // The needle in lower case when it is plain ASCII; then ASCII rows are matched byte by byte.
  std::string asciiNeedle_;
  bool asciiNeedleOk_ = false;
  // A needle with a character that folds to none in ASCII matches no row of plain ASCII.
  bool asciiRowsMiss_ = false;
  // How far the needle moves on past each byte (in either case) when it does not match there.
  std::array<size_t, 256> skip_{};
  int64_t from_;
  int64_t next_;
  bool wrapped_ = false;
  bool done_ = false;
  // Matches from the starting row on, and those before it (found after the wrap).
  std::vector<TFindMatch> after_;
  std::vector<TFindMatch> before_;
  std::vector<TFindMatch> matches_;
  size_t firstIndex_ = 0;
};
