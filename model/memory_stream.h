// The bytes of a download, held until the user has chosen where to write them.
#pragma once

#include <string>
#include <string_view>

namespace tolvane::model {

class TMemoryStream {
 public:
  void WriteBuffer(std::string_view bytes) { bytes_.append(bytes); }
  const std::string& Bytes() const { return bytes_; }
  std::string& Bytes() { return bytes_; }
  size_t Size() const { return bytes_.size(); }

  // Writes every byte from the first; throws TFileError.
  void SaveToFile(const std::string& fileName) const;

 private:
  std::string bytes_;
};

}  // namespace tolvane::model
