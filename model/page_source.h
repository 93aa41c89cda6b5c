// The raw text of the last menu or Spartan page, kept as lines for saving. Lines are cut by their
// own rule (CR LF, LF or CR each end one line), which differs from the rows' rule on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_write.h"
#include "model/pod_vector.h"

namespace tolvane::model {

class TPageSource {
 public:
  size_t size() const { return begins_.size(); }
  bool empty() const { return begins_.empty(); }
  std::string_view operator[](size_t i) const;

  // Everything added since the last Clear, as it came.
  std::string_view Text() const { return bytes_ ? std::string_view(*bytes_) : std::string_view(); }
  // The same bytes, for rows that view them; they stay as they are while shared.
  std::shared_ptr<const std::string> SharedText() const { return bytes_; }

  void Clear();
  // Appends the lines of `text`. The moving form adopts the buffer of an empty list, so that a
  // large answer is not held twice. Throws std::length_error past 4 GiB.
  void AddText(std::string_view text);
  void AddText(std::string&& text);

  // Building from an answer as it arrives, on an empty list: the builder finds the line starts of
  // the answer up to `upTo` (which follows an LF) itself, as ScanLines does, and adds them in
  // order with AddStart after IndexedTo(upTo); Adopt then takes the whole text, of which those
  // bytes were the start, and indexes the rest. The result is AddText's. IndexedTo throws as
  // AddText does past 4 GiB.
  void IndexedTo(size_t upTo);
  void AddStart(size_t pos) { begins_.push_back(static_cast<uint32_t>(pos)); }
  void Adopt(std::string&& text);

  // Every line followed by one LF: what SaveToFile writes.
  std::string SavedBytes() const;
  // Writes SavedBytes() to a new file that then replaces `fileName`; throws TFileError, or
  // TWriteStopped when `control` asks for a stop. After either the target is as it was.
  void SaveToFile(const std::string& fileName, const TWriteControl& control = {}) const;

  // The number of lines that AddText makes of `text`.
  static size_t CountLines(std::string_view text);

  size_t CapacityBytes() const {
    return (bytes_ ? bytes_->capacity() : 0) + begins_.capacity() * sizeof(uint32_t);
  }

 private:
  void IndexLines(size_t from);

  std::shared_ptr<std::string> bytes_;
  // Where each line begins; it ends at its first CR or LF, or where the next one begins.
  TPodVector<uint32_t> begins_;
  // How far the line starts are added.
  size_t indexed_ = 0;
};

}  // namespace tolvane::model
