// The raw text of the last menu or Spartan page, kept as lines for saving. Lines are cut by their
// own rule (CR LF, LF or CR each end one line), which differs from the rows' rule on purpose.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/elements.h"

class TPageSource {
 public:
  size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  std::string_view operator[](size_t i) const {
    return {bytes_.data() + lines_[i].Offset, static_cast<size_t>(lines_[i].Length)};
  }

  // Everything added since the last Clear, as it came.
  std::string_view Text() const { return bytes_; }

  void Clear();
  // Appends the lines of `text`. The moving form adopts the buffer of an empty list, so that a
  // large answer is not held twice.
  void AddText(std::string_view text);
  void AddText(std::string&& text);

  // Every line followed by one LF: what SaveToFile writes.
  std::string SavedBytes() const;
  // Throws TFileError.
  void SaveToFile(const std::string& fileName) const;

  size_t CapacityBytes() const { return bytes_.capacity() + lines_.capacity() * sizeof(TSpan); }

 private:
  void IndexLines(size_t from);

  std::string bytes_;
  std::vector<TSpan> lines_;
};
