// The bytes of a download, written to a file in the system's temporary folder as they arrive,
// so that memory stays the same whatever their size. The file has no name where the system
// allows it, so that nothing is left whatever ends the process; elsewhere it has one, and goes
// when the object does unless it was saved by moving it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/file_write.h"

namespace tolvane::model {

class TSpoolFile {
 public:
  // Creates the file; throws TFileError. Named forces the fallback to a named file.
  explicit TSpoolFile(TNewFile kind = TNewFile::Nameless);
  ~TSpoolFile();
  TSpoolFile(const TSpoolFile&) = delete;
  TSpoolFile& operator=(const TSpoolFile&) = delete;

  // Appends; throws TFileError naming the temporary folder (a full disk, for one).
  void Write(std::string_view bytes);
  uint64_t Size() const { return size_; }
  // Empty while the file has no name.
  const std::string& Path() const { return path_; }
  bool Nameless() const { return path_.empty() && !placed_; }
  int Descriptor() const { return fd_; }

  // Gives `fileName` every byte from the first, never in place: on the same file system the
  // file itself takes the name (over the file there, if any), elsewhere it is copied into a new
  // file that does. Throws TFileError with the messages of TFileWriter, TWriteStopped when
  // `control` asks for a stop; either way the target is as it was.
  void SaveToFile(const std::string& fileName, const TWriteControl& control = {});

 private:
  TNewFile kind_;
  std::string folder_;
  std::string path_;
  int fd_ = -1;
  uint64_t size_ = 0;
  bool placed_ = false;
};

}  // namespace tolvane::model
