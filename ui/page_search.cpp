#include "ui/page_search.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "ui/row_text.h"

using namespace tolvane::model;

namespace {

// However narrow its characters, no row draws more than this many (row_text.h); a pure ASCII row
// up to this length draws all of its bytes.
constexpr size_t kAsciiDrawable = 2048;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAscii(std::string_view text) {
  // Eight bytes at a time: a page of a million rows is mostly this loop.
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

}  // namespace

template <class Visit>
void TPageSearch::ForEachMatch(int64_t row, Visit&& visit) const {
  // The rows are the page's; a new page may have swapped them before the search is dropped.
  // Indexed, not At: this runs once a row over the whole page, and At's copy into an optional
  // costs a fifth of the count's time.
  if (row < 0 || static_cast<uint64_t>(row) >= rows_.size()) return;
  const std::string_view text = rows_[static_cast<size_t>(row)].Text;
  if (text.empty() || needle_.isEmpty()) return;
  // A row whose drawn part is plain ASCII draws exactly its first bytes; the rest of a long row
  // is never read.
  const std::string_view head = text.substr(0, kAsciiDrawable);
  if (IsAscii(head)) {
    if (asciiNeedleOk_) {
      ForEachAscii(head, visit);
      return;
    }
    if (asciiRowsMiss_) return;
  }
  ForEachUnicode(DrawableText(text), visit);
}

template <class Visit>
void TPageSearch::ForEachAscii(std::string_view text, Visit&& visit) const {
  // Horspool: the byte under the needle's last place says how far the needle may move on.
  const size_t size = asciiNeedle_.size();
  const char last = asciiNeedle_[size - 1];
  for (size_t i = 0; i + size <= text.size();) {
    const char end = text[i + size - 1];
    if (Lower(end) == last) {
      size_t k = 0;
      while (k + 1 < size && Lower(text[i + k]) == asciiNeedle_[k]) ++k;
      if (k + 1 == size) {
        if (!visit(static_cast<int>(i))) return;
        i += size;
        continue;
      }
    }
    i += skip_[static_cast<unsigned char>(end)];
  }
}

template <class Visit>
void TPageSearch::ForEachUnicode(std::string_view text, Visit&& visit) const {
  const QString drawn = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (qsizetype at = drawn.indexOf(needle_, 0, Qt::CaseInsensitive); at >= 0;
       at = drawn.indexOf(needle_, at + needle_.size(), Qt::CaseInsensitive))
    if (!visit(static_cast<int>(at))) return;
}

TPageSearch::TPageSearch(const TElementList& rows, const QString& needle, int64_t fromRow)
    : rows_(rows), rowCount_(static_cast<int64_t>(rows.size())), needle_(needle) {
  from_ = rowCount_ == 0 ? 0 : std::clamp<int64_t>(fromRow, 0, rowCount_ - 1);
  next_ = from_;
  asciiNeedleOk_ = true;
  for (QChar c : needle_) {
    if (c.unicode() >= 0x80) {
      asciiNeedleOk_ = false;
      break;
    }
    asciiNeedle_ += Lower(static_cast<char>(c.unicode()));
  }
  if (needle_.isEmpty() || rowCount_ == 0) done_ = true;
  for (QChar c : needle_)
    if (c.toCaseFolded().unicode() >= 0x80) asciiRowsMiss_ = true;
  if (asciiNeedleOk_ && !asciiNeedle_.empty()) {
    const size_t size = asciiNeedle_.size();
    skip_.fill(size);
    for (size_t i = 0; i + 1 < size; ++i) {
      const char c = asciiNeedle_[i];
      skip_[static_cast<unsigned char>(c)] = size - 1 - i;
      if (c >= 'a' && c <= 'z') skip_[static_cast<unsigned char>(c - 'a' + 'A')] = size - 1 - i;
    }
  }
  blockCounts_.assign(static_cast<size_t>((rowCount_ + kBlockRows - 1) / kBlockRows), 0);
  if (done_) blockStarts_.assign(blockCounts_.size(), 0);
}

bool TPageSearch::Step(int64_t rowBudget) {
  if (done_) return true;
  while (rowBudget > 0) {
    const int64_t end = wrapped_ ? from_ : rowCount_;
    const int64_t stop = std::min(end, next_ + rowBudget);
    for (int64_t row = next_; row < stop; ++row) {
      uint32_t matches = 0;
      int firstStart = -1;
      ForEachMatch(row, [&](int start) {
        if (firstStart < 0) firstStart = start;
        ++matches;
        return true;
      });
      if (matches == 0) continue;
      if (!first_) first_ = TFindMatch{row, firstStart, static_cast<int>(needle_.size())};
      blockCounts_[static_cast<size_t>(row / kBlockRows)] += matches;
      count_ += matches;
    }
    rowBudget -= stop - next_;
    next_ = stop;
    if (next_ < end) break;
    if (wrapped_ || from_ == 0) {
      done_ = true;
      break;
    }
    wrapped_ = true;
    next_ = 0;
  }
  if (done_) {
    blockStarts_.resize(blockCounts_.size());
    uint64_t before = 0;
    for (size_t block = 0; block < blockCounts_.size(); ++block) {
      blockStarts_[block] = before;
      before += blockCounts_[block];
    }
  }
  return done_;
}

uint64_t TPageSearch::IndexOf(const TFindMatch& match) const {
  const int64_t block = match.Row / kBlockRows;
  uint64_t index = blockStarts_[static_cast<size_t>(block)];
  for (int64_t row = block * kBlockRows; row < match.Row; ++row) index += CountRow(row);
  ForEachMatch(match.Row, [&](int start) {
    if (start >= match.Start) return false;
    ++index;
    return true;
  });
  return index;
}

TPageSearch::TSeek TPageSearch::StartSeek(const TFindMatch& from, int direction) const {
  TSeek seek;
  seek.From = from;
  seek.Direction = direction < 0 ? -1 : +1;
  seek.Done = needle_.isEmpty() || from.Row < 0 || from.Row >= rowCount_;
  return seek;
}

bool TPageSearch::SeekStep(TSeek& seek, int64_t rowBudget) const {
  const int64_t count = rowCount_;
  const bool forward = seek.Direction > 0;
  for (; rowBudget > 0 && !seek.Done; --rowBudget) {
    const int64_t taken = seek.Taken;
    const int64_t row = forward ? (seek.From.Row + taken) % count
                                : ((seek.From.Row - taken) % count + count) % count;
    std::optional<TFindMatch> found;
    if (taken == 0) {
      found = forward ? FirstAfter(row, seek.From.Start) : LastBefore(row, seek.From.Start);
    } else if (taken < count && BlockEmpty(row / kBlockRows)) {
      // The rest of the block in the seek's direction holds nothing either; the starting row is
      // looked at again all the same.
      const int64_t first = row / kBlockRows * kBlockRows;
      const int64_t last = std::min(first + kBlockRows, count) - 1;
      seek.Taken = std::min(count, taken + 1 + (forward ? last - row : row - first));
      continue;
    } else {
      found = forward ? FirstAfter(row, -1) : LastBefore(row, INT_MAX);
    }
    if (found) {
      seek.Found = found;
      seek.Done = true;
    } else if (taken == count) {
      seek.Done = true;
    } else {
      seek.Taken = taken + 1;
    }
  }
  return seek.Done;
}

size_t TPageSearch::Footprint() const {
  return sizeof *this + blockCounts_.capacity() * sizeof(uint32_t) +
         blockStarts_.capacity() * sizeof(uint64_t) +
         static_cast<size_t>(needle_.capacity()) * sizeof(QChar) + asciiNeedle_.capacity();
}

uint64_t TPageSearch::CountRow(int64_t row) const {
  uint64_t matches = 0;
  ForEachMatch(row, [&](int) {
    ++matches;
    return true;
  });
  return matches;
}

std::optional<TFindMatch> TPageSearch::FirstAfter(int64_t row, int after) const {
  std::optional<TFindMatch> found;
  ForEachMatch(row, [&](int start) {
    if (start <= after) return true;
    found = TFindMatch{row, start, static_cast<int>(needle_.size())};
    return false;
  });
  return found;
}

std::optional<TFindMatch> TPageSearch::LastBefore(int64_t row, int before) const {
  std::optional<TFindMatch> found;
  ForEachMatch(row, [&](int start) {
    if (start >= before) return false;
    found = TFindMatch{row, start, static_cast<int>(needle_.size())};
    return true;
  });
  return found;
}

bool TPageSearch::BlockEmpty(int64_t block) const {
  if (blockCounts_[static_cast<size_t>(block)] != 0) return false;
  if (done_) return true;
  const int64_t first = block * kBlockRows;
  const int64_t end = std::min(first + kBlockRows, rowCount_);
  // Counted so far: from the starting row on, and once wrapped the rows above it up to next_.
  if (!wrapped_) return first >= from_ && end <= next_;
  return first >= from_ || end <= next_;
}
