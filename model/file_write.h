// Saving a file without ever destroying what it replaces: the bytes go to a new file in the
// target's folder (nameless where the system can make one, else named after the target with
// ".part"), are flushed to disk, and only then take the target's name. Until then, and after any
// failure or stop, the target is as it was and nothing new is left in its folder. A folder that
// takes no new file is written in place, the old bytes kept aside to be put back on a failure.
// Failures are raised with the messages the user sees.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/new_file.h"

namespace tolvane::model {

// Why a name with a NUL byte in it is refused.
inline constexpr char kNulInName[] = "a file name cannot hold a NUL character";

// A failure to create or write a file; what() is the text shown to the user.
class TFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A save that the user stopped; the target was left as it was.
class TWriteStopped : public std::runtime_error {
 public:
  TWriteStopped() : std::runtime_error("Saving stopped; the file was left as it was.") {}
};

// What a save running on a worker shares with the window: a stop asked for, and the bytes
// written so far. Either may be missing.
struct TWriteControl {
  const std::atomic<bool>* Stop = nullptr;
  std::atomic<int64_t>* Written = nullptr;
  void Check() const {
    if (Stop && Stop->load(std::memory_order_relaxed)) throw TWriteStopped();
  }
  void Add(int64_t bytes) const {
    if (Written) Written->fetch_add(bytes, std::memory_order_relaxed);
  }
};

class TKeptBytes;

// Where a save lands. A symbolic link is followed, so that the file it names is replaced (or
// made, when it does not exist yet) and the link stays.
struct TSaveTarget {
  std::string Path;  // what is renamed over
  std::string Folder;
  bool Exists = false;
  // An existing device, pipe or the like cannot be replaced: it is written as it is.
  bool InPlace = false;
  mode_t OldMode = 0;
  uid_t OldOwner = 0;
  gid_t OldGroup = 0;
};
// Throws TFileError "Unable to create file "NAME": REASON" for a name holding a NUL, for links
// that lead round in a loop, and for an existing file that the user may not write (it would not
// have been emptied either).
TSaveTarget ResolveSaveTarget(const std::string& fileName);

// The mode of a new file: 0666 less the process's file-creation mask.
mode_t NewFileMode();

// The name of the new file that stands in for `path` while it is written, where it cannot be
// nameless: "page.txt.part", then "page.txt.2.part" and so on, in the same folder.
std::string PartName(const std::string& path, int attempt);

// Gives the open file `fd` (nameless, or named `namedPath`) the target's name on the same file
// system: the mode and owner of the file it replaces (those of a new file otherwise, as far as
// the file system keeps modes), flushed to disk, then renamed over the target. False, with nothing
// changed, when it cannot be done (another file system, say); throws TFileError when the flush
// fails.
bool PlaceFile(int fd, const std::string& namedPath, const TSaveTarget& target,
               const std::string& shownName);

class TFileWriter {
 public:
  // Makes the new file beside the target, or where the folder takes none, keeps the old bytes of
  // the target aside. Throws TFileError "Unable to create file "NAME": REASON", also for a name
  // holding a NUL.
  explicit TFileWriter(const std::string& fileName, TNewFile kind = TNewFile::Nameless,
                       const TWriteControl& control = {});
  // Without Commit, the new file goes and the target stays as it was (or has its old bytes back).
  ~TFileWriter();
  TFileWriter(const TFileWriter&) = delete;
  TFileWriter& operator=(const TFileWriter&) = delete;

  // Throws TFileError "Unable to write file "NAME": REASON" when not every byte could be
  // written, TWriteStopped when a stop was asked for.
  void Write(std::string_view bytes);
  // Flushes the file and puts it in the target's place; throws as Write does.
  void Commit();

 private:
  [[noreturn]] void Fail(int error) const;

  std::string name_;  // as the user chose it, for messages
  TSaveTarget target_;
  TWriteControl control_;
  int fd_ = -1;
  std::string namedPath_;             // empty while nameless, or when written in place
  std::unique_ptr<TKeptBytes> kept_;  // the target's old bytes, while written in place
  bool committed_ = false;
};

}  // namespace tolvane::model
