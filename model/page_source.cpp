#include "model/page_source.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "model/file_write.h"
#include "model/huge_pages.h"
#include "model/split.h"

namespace tolvane::model {

namespace {

void CheckSize(size_t size) {
  // Line ends are kept in 32 bits.
  if (size > std::numeric_limits<uint32_t>::max()) throw std::length_error("page text too long");
}

}  // namespace

std::string_view TPageSource::operator[](size_t i) const {
  const char* data = bytes_->data();
  const size_t begin = begins_[i];
  size_t end = i + 1 < begins_.size() ? begins_[i + 1] : bytes_->size();
  // The line runs to its first CR or LF; the last one of an added text may have neither.
  if (const void* cr = std::memchr(data + begin, '\r', end - begin))
    end = static_cast<size_t>(static_cast<const char*>(cr) - data);
  if (const void* lf = std::memchr(data + begin, '\n', end - begin))
    end = static_cast<size_t>(static_cast<const char*>(lf) - data);
  return {data + begin, end - begin};
}

void TPageSource::Clear() {
  bytes_.reset();
  indexed_ = 0;
  begins_.clear();
  begins_.shrink_to_fit();
}

void TPageSource::AddText(std::string_view text) {
  const size_t from = bytes_ ? bytes_->size() : 0;
  CheckSize(from + text.size());
  // Rows may view the present bytes: those stay as they are, and the text grows in a copy.
  if (!bytes_ || bytes_.use_count() > 1 || bytes_->capacity() < from + text.size()) {
    auto larger = std::make_shared<std::string>();
    ReserveLarge(*larger, from + text.size());
    if (bytes_) larger->append(*bytes_);
    bytes_ = std::move(larger);
  }
  bytes_->append(text);
  IndexLines(from);
}

void TPageSource::AddText(std::string&& text) {
  if (bytes_ && !bytes_->empty()) {
    AddText(std::string_view(text));
    return;
  }
  CheckSize(text.size());
  bytes_ = std::make_shared<std::string>(std::move(text));
  IndexLines(0);
}

namespace {

// Calls `visit` with where each line of `text` begins, by AddText's rule.
template <typename Visit>
void ForEachLineStart(std::string_view text, Visit&& visit) {
  const char* data = text.data();
  const size_t end = text.size();
  // The next CR and LF are each searched once and remembered, so text with only one kind of
  // line end costs one pass.
  auto next = [&](char c, size_t pos) {
    const void* hit = std::memchr(data + pos, c, end - pos);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : end;
  };
  size_t nextCr = end > 0 ? next('\r', 0) : end;
  size_t nextLf = end > 0 ? next('\n', 0) : end;
  size_t pos = 0;
  while (pos < end) {
    if (nextCr < pos) nextCr = next('\r', pos);
    if (nextLf < pos) nextLf = next('\n', pos);
    visit(pos);
    pos = nextCr < nextLf ? nextCr : nextLf;
    if (pos < end && data[pos] == '\r') ++pos;
    if (pos < end && data[pos] == '\n') ++pos;
  }
}

}  // namespace

size_t TPageSource::CountLines(std::string_view text) {
  if (text.empty()) return 0;
  // Every CR, LF or CR LF ends a line, and so does the end of a text that ends with neither.
  const size_t ends = CountByte(text, '\r') + CountByte(text, '\n') - CountCrLf(text);
  const char last = text.back();
  return ends + (last != '\r' && last != '\n' ? 1 : 0);
}

void TPageSource::IndexedTo(size_t upTo) {
  CheckSize(upTo);
  indexed_ = upTo;
}

void TPageSource::Adopt(std::string&& text) {
  CheckSize(text.size());
  bytes_ = std::make_shared<std::string>(std::move(text));
  IndexLines(indexed_);
  indexed_ = 0;
  begins_.shrink_to_fit();
}

void TPageSource::IndexLines(size_t from) {
  const std::string_view added = std::string_view(*bytes_).substr(from);
  // Counted first, so that the index is allocated once and exactly.
  ReserveLarge(begins_, begins_.size() + CountLines(added));
  ForEachLineStart(added,
                   [&](size_t pos) { begins_.push_back(static_cast<uint32_t>(from + pos)); });
}

std::string TPageSource::SavedBytes() const {
  std::string out;
  out.reserve(Text().size() + size());
  for (size_t i = 0; i < size(); ++i) {
    out.append((*this)[i]);
    out.push_back('\n');
  }
  return out;
}

void TPageSource::SaveToFile(const std::string& fileName, const TWriteControl& control) const {
  TFileWriter file(fileName, TNewFile::Nameless, control);
  // Written in chunks so that a huge page needs no second copy in memory.
  constexpr size_t kChunk = 1 << 20;
  std::string chunk;
  chunk.reserve(kChunk);
  for (size_t i = 0; i < size(); ++i) {
    chunk.append((*this)[i]);
    chunk.push_back('\n');
    if (chunk.size() >= kChunk) {
      file.Write(chunk);
      chunk.clear();
    }
  }
  file.Write(chunk);
  file.Commit();
}

}  // namespace tolvane::model
