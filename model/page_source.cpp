#include "model/page_source.h"

#include <cstring>

#include "model/file_write.h"
#include "model/huge_pages.h"
#include "model/split.h"

void TPageSource::Clear() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  lines_.clear();
  lines_.shrink_to_fit();
}

void TPageSource::AddText(std::string_view text) {
  size_t from = bytes_.size();
  if (bytes_.capacity() < from + text.size()) ReserveLarge(bytes_, from + text.size());
  bytes_.append(text);
  IndexLines(from);
}

void TPageSource::AddText(std::string&& text) {
  if (!bytes_.empty()) {
    AddText(std::string_view(text));
    return;
  }
  bytes_ = std::move(text);
  IndexLines(0);
}

void TPageSource::IndexLines(size_t from) {
  const char* data = bytes_.data();
  const size_t end = bytes_.size();
  // Most pages end lines with LF, so its count sizes the index well.
  ReserveLarge(lines_, lines_.size() + CountLines(std::string_view(data + from, end - from)));
  // The next CR and LF are each searched once and remembered, so text with only one kind of
  // line end costs one pass.
  auto next = [&](char c, size_t pos) {
    const void* hit = std::memchr(data + pos, c, end - pos);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : end;
  };
  size_t nextCr = from < end ? next('\r', from) : end;
  size_t nextLf = from < end ? next('\n', from) : end;
  size_t pos = from;
  while (pos < end) {
    if (nextCr < pos) nextCr = next('\r', pos);
    if (nextLf < pos) nextLf = next('\n', pos);
    size_t lineEnd = nextCr < nextLf ? nextCr : nextLf;
    lines_.push_back({pos, lineEnd - pos});
    pos = lineEnd;
    if (pos < end && data[pos] == '\r') ++pos;
    if (pos < end && data[pos] == '\n') ++pos;
  }
}

std::string TPageSource::SavedBytes() const {
  std::string out;
  out.reserve(bytes_.size() + lines_.size());
  for (size_t i = 0; i < lines_.size(); ++i) {
    out.append((*this)[i]);
    out.push_back('\n');
  }
  return out;
}

void TPageSource::SaveToFile(const std::string& fileName) const {
  TFileWriter file(fileName);
  // Written in chunks so that a huge page needs no second copy in memory.
  constexpr size_t kChunk = 1 << 20;
  std::string chunk;
  chunk.reserve(kChunk);
  for (size_t i = 0; i < lines_.size(); ++i) {
    chunk.append((*this)[i]);
    chunk.push_back('\n');
    if (chunk.size() >= kChunk) {
      file.Write(chunk);
      chunk.clear();
    }
  }
  file.Write(chunk);
}
