#include "ui/page_search.h"

#include <algorithm>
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

TPageSearch::TPageSearch(const TElementList& rows, const QString& needle, int64_t fromRow)
    : rows_(rows), needle_(needle) {
  const auto count = static_cast<int64_t>(rows_.size());
  from_ = count == 0 ? 0 : std::clamp<int64_t>(fromRow, 0, count - 1);
  next_ = from_;
  asciiNeedleOk_ = true;
  for (QChar c : needle_) {
    if (c.unicode() >= 0x80) {
      asciiNeedleOk_ = false;
      break;
    }
    asciiNeedle_ += Lower(static_cast<char>(c.unicode()));
  }
  if (needle_.isEmpty() || count == 0) done_ = true;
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
}

bool TPageSearch::Step(int64_t rowBudget) {
  if (done_) return true;
  const auto count = static_cast<int64_t>(rows_.size());
  while (rowBudget > 0) {
    const int64_t end = wrapped_ ? from_ : count;
    const int64_t stop = std::min(end, next_ + rowBudget);
    std::vector<TFindMatch>& out = wrapped_ ? before_ : after_;
    for (int64_t row = next_; row < stop; ++row) MatchRow(row, out);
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
    firstIndex_ = after_.empty() ? 0 : before_.size();
    matches_ = std::move(before_);
    matches_.insert(matches_.end(), after_.begin(), after_.end());
    after_ = {};
    before_ = {};
  }
  return done_;
}

std::optional<TFindMatch> TPageSearch::First() const {
  if (done_) {
    if (matches_.empty()) return std::nullopt;
    return matches_[firstIndex_];
  }
  if (!after_.empty()) return after_.front();
  // A match above the starting row comes first only once no row below it has one.
  if (wrapped_ && !before_.empty()) return before_.front();
  return std::nullopt;
}

void TPageSearch::MatchRow(int64_t row, std::vector<TFindMatch>& out) const {
  const std::string_view text = rows_[static_cast<size_t>(row)].Text;
  if (text.empty()) return;
  if (IsAscii(text)) {
    if (asciiNeedleOk_) MatchAscii(text.substr(0, kAsciiDrawable), row, out);
    if (asciiNeedleOk_ || asciiRowsMiss_) return;
  }
  MatchUnicode(DrawableText(text), row, out);
}

void TPageSearch::MatchAscii(std::string_view text, int64_t row,
                             std::vector<TFindMatch>& out) const {
  // Horspool: the byte under the needle's last place says how far the needle may move on.
  const size_t size = asciiNeedle_.size();
  const char last = asciiNeedle_[size - 1];
  for (size_t i = 0; i + size <= text.size();) {
    const char end = text[i + size - 1];
    if (Lower(end) == last) {
      size_t k = 0;
      while (k + 1 < size && Lower(text[i + k]) == asciiNeedle_[k]) ++k;
      if (k + 1 == size) {
        out.push_back({row, static_cast<int>(i), static_cast<int>(size)});
        i += size;
        continue;
      }
    }
    i += skip_[static_cast<unsigned char>(end)];
  }
}

void TPageSearch::MatchUnicode(std::string_view text, int64_t row,
                               std::vector<TFindMatch>& out) const {
  const QString drawn = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (qsizetype at = drawn.indexOf(needle_, 0, Qt::CaseInsensitive); at >= 0;
       at = drawn.indexOf(needle_, at + needle_.size(), Qt::CaseInsensitive))
    out.push_back({row, static_cast<int>(at), static_cast<int>(needle_.size())});
}
