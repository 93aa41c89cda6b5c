// Finding a text in a page's rows, case-insensitively, in the text each row draws. The search
// keeps no list of matches, so that its memory does not grow with their number: it counts them
// per block of rows, and finds the match after or before another when asked. Both go in steps of
// a bounded number of rows, so that the window can paint between them. The count starts at a
// given row, runs to the end of the page and wraps around to the start.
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
  // A look for the match after or before another, taken in steps.
  struct TSeek {
    TFindMatch From;
    int Direction = +1;
    // Rows looked at so far in the seek's order: 0 is From's row, the row count is that row
    // again, reached after wrapping around.
    int64_t Taken = 0;
    bool Done = false;
    std::optional<TFindMatch> Found;
  };

  // `rows` must live unchanged while the search is used; an empty `needle` finds nothing. The find
  // bar gives it the browser's rows, which each page refresh replaces in place, and drops the
  // search when the view says a new page is on show.
  TPageSearch(const tolvane::model::TElementList& rows, const QString& needle, int64_t fromRow);

  // Counts the matches of at most `rowBudget` more rows; true once every row has been counted.
  bool Step(int64_t rowBudget);
  bool Done() const { return done_; }
  // The matches counted so far: the page's number once Done().
  uint64_t Count() const { return count_; }
  // The first match at or after the starting row, wrapping around; known as soon as it is found.
  std::optional<TFindMatch> First() const { return first_; }
  // Where `match` stands among all matches in page order, from 0. Only once Done().
  uint64_t IndexOf(const TFindMatch& match) const;

  // The next match after `from` (direction +1) or the one before it (-1), wrapping around the
  // page; `from` itself when it is the only one. Works before the count is done too.
  TSeek StartSeek(const TFindMatch& from, int direction) const;
  // Looks through at most `rowBudget` more rows; true once the seek is done.
  bool SeekStep(TSeek& seek, int64_t rowBudget) const;

  // The bytes the search holds: a few per block of rows, none per match.
  size_t Footprint() const;

 private:
  static constexpr int64_t kBlockRows = 64;

  template <class Visit>
  void ForEachMatch(int64_t row, Visit&& visit) const;
  template <class Visit>
  void ForEachAscii(std::string_view text, Visit&& visit) const;
  template <class Visit>
  void ForEachUnicode(std::string_view text, Visit&& visit) const;
  uint64_t CountRow(int64_t row) const;
  // The first or the last match of a row, of those starting after (or before) `after`.
  std::optional<TFindMatch> FirstAfter(int64_t row, int after) const;
  std::optional<TFindMatch> LastBefore(int64_t row, int before) const;
  // True when every row of the block has been counted and none has a match.
  bool BlockEmpty(int64_t block) const;

  const tolvane::model::TElementList& rows_;
  int64_t rowCount_;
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
  uint64_t count_ = 0;
  std::optional<TFindMatch> first_;
  // Matches per block of kBlockRows rows, and once done the matches in the blocks before each.
  std::vector<uint32_t> blockCounts_;
  std::vector<uint64_t> blockStarts_;
};
