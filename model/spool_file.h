// The bytes of a download, written to a file in the system's temporary folder as they arrive,
// so that memory stays the same whatever their size. The file goes when the object does, unless
// it was saved by moving it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane::model {

class TSpoolFile {
 public:
  // Creates the file; throws TFileError.
  TSpoolFile();
  ~TSpoolFile();
  TSpoolFile(const TSpoolFile&) = delete;
  TSpoolFile& operator=(const TSpoolFile&) = delete;

  // Appends; throws TFileError naming the temporary folder (a full disk, for one).
  void Write(std::string_view bytes);
  uint64_t Size() const { return size_; }
  const std::string& Path() const { return path_; }

  // Gives `fileName` every byte from the first: the file is moved there when nothing is there
  // yet (on the same file system), and otherwise copied into it, created or emptied as a page
  // is saved. Throws TFileError with the messages of TFileWriter.
  void SaveToFile(const std::string& fileName);

 private:
  std::string path_;
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace tolvane::model
