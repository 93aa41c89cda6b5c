// The old bytes of a file that is written over in place (where its folder takes no new file),
// kept in the system's temporary folder until the new ones are on disk, so that a write that
// fails or is stopped can put them back.
#pragma once

#include <string>

namespace tolvane::model {

class TKeptBytes {
 public:
  // Copies every byte of the open file `fd` aside; throws TFileError "Unable to create file
  // "SHOWN": REASON" when they cannot be kept (then nothing was changed).
  TKeptBytes(int fd, const std::string& shownName);
  ~TKeptBytes();
  TKeptBytes(const TKeptBytes&) = delete;
  TKeptBytes& operator=(const TKeptBytes&) = delete;

  // Makes the file `fd` hold the kept bytes again; false when it could not.
  bool PutBack(int fd) const;

 private:
  void Drop();

  int fd_ = -1;
  std::string path_;  // empty while nameless
};

// Copies every byte of `from` into `to` from their starts; 0 or the errno of the failure.
int CopyBytes(int from, int to);

}  // namespace tolvane::model
