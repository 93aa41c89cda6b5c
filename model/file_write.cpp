#include "model/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/kept_bytes.h"

namespace tolvane::model {

namespace {

std::string CreateError(const std::string& name, const char* reason) {
  return "Unable to create file \"" + name + "\": " + reason;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Keeps at most `size` bytes of `name`, cut before a UTF-8 character rather than inside one.
std::string CutName(const std::string& name, size_t size) {
  if (name.size() <= size) return name;
  while (size > 0 && (static_cast<unsigned char>(name[size]) & 0xc0) == 0x80) --size;
  return name.substr(0, size);
}

// Gives the nameless file `fd` the name `path`, which must not exist.
bool LinkNameless(int fd, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  // No /proc: the direct form, which needs a privilege.
  const int first = errno;
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno != EEXIST) errno = first;
  return false;
}

void SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);  // best effort: the file's bytes are already on disk
  ::close(dir);
}

// The path that `path` leads to once every symbolic link on the way is followed, as the system
// itself follows them, whether the file at its end exists or not. Empty, with errno set, when
// the links go round.
std::string FollowLinks(const std::string& path) {
  std::string at = path;
  // The system's own limit on links followed in one lookup.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      if (hop == 0) return at;
      // Existing: its plain name, as before a link to it was saved through.
      if (char* real = ::realpath(at.c_str(), nullptr)) {
        at = real;
        std::free(real);
      }
      return at;
    }
    std::string to(static_cast<size_t>(info.st_size) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<size_t>(n) >= to.size()) return at;  // changed meanwhile
    to.resize(static_cast<size_t>(n));
    // A relative link is read from the folder that holds it.
    at = to.front() == '/' ? to : FolderOf(at) + "/" + to;
  }
  errno = ELOOP;
  return {};
}

// A mode that the file system cannot keep (FAT through FUSE, say) is no reason to fail a save.
bool ModeNotKept(int error) {
  return error == ENOSYS || error == EPERM || error == EOPNOTSUPP;
}

}  // namespace

std::string PartName(const std::string& path, int attempt) {
  const std::string folder = FolderOf(path);
  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string tail =
      attempt == 0 ? ".part" : std::string(".").append(std::to_string(attempt + 1)).append(".part");
  // Within the longest name a folder takes (NAME_MAX).
  return (folder == "/" ? std::string() : folder) + "/" + CutName(base, NAME_MAX - tail.size()) +
         tail;
}

mode_t NewFileMode() {
  // Read without changing it: umask() would change it for every thread for a moment.
  mode_t mask = 022;
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      unsigned value;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(status);
  }
  return 0666 & ~mask;
}

TSaveTarget ResolveSaveTarget(const std::string& fileName) {
  // The system would stop at the NUL and write another file than the one named. The message
  // is a C string, so the NUL is shown as a stand-in.
  if (fileName.find('\0') != std::string::npos) {
    std::string shown;
    for (char c : fileName) shown += c == '\0' ? std::string("\xEF\xBF\xBD") : std::string(1, c);
    throw TFileError(CreateError(shown, kNulInName));
  }
  TSaveTarget target;
  // Written in place, the file behind a link would have been filled: that one is replaced.
  target.Path = FollowLinks(fileName);
  if (target.Path.empty()) throw TFileError(CreateError(fileName, std::strerror(errno)));
  target.Folder = FolderOf(target.Path);
  struct stat info;
  if (::stat(target.Path.c_str(), &info) == 0) {
    target.Exists = true;
    target.InPlace = !S_ISREG(info.st_mode);
    target.OldMode = info.st_mode & 07777;
    target.OldOwner = info.st_uid;
    target.OldGroup = info.st_gid;
    // A file the user may not write is not replaced behind their back.
    if (!target.InPlace && ::access(target.Path.c_str(), W_OK) != 0)
      throw TFileError(CreateError(fileName, std::strerror(errno)));
  }
  return target;
}

bool PlaceFile(int fd, const std::string& namedPath, const TSaveTarget& target,
               const std::string& shownName) {
  struct stat own;
  if (::fstat(fd, &own) != 0) return false;
  const mode_t mode = target.Exists ? target.OldMode & 0777 : NewFileMode();
  if (::fchmod(fd, mode) != 0 && !ModeNotKept(errno)) return false;
  if (target.Exists && (own.st_uid != target.OldOwner || own.st_gid != target.OldGroup)) {
    // Only a privileged user may give it away; anyone else replaces with a file of their own.
    [[maybe_unused]] const int given = ::fchown(fd, target.OldOwner, target.OldGroup);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::fchmod(fd, own.st_mode & 07777);
    throw TFileError("Unable to write file \"" + shownName + "\": " + std::strerror(error));
  }
  bool placed = false;
  if (!namedPath.empty()) {
    placed = ::rename(namedPath.c_str(), target.Path.c_str()) == 0;
  } else if (!target.Exists && LinkNameless(fd, target.Path)) {
    placed = true;
  } else if (target.Exists || errno == EEXIST) {
    // A name can only be given where none is: the stand-in's first, then renamed over.
    const std::string part =
        TakeFreeName([&](int attempt) { return PartName(target.Path, attempt); },
                     [&](const std::string& path) { return LinkNameless(fd, path); });
    if (!part.empty()) {
      placed = ::rename(part.c_str(), target.Path.c_str()) == 0;
      if (!placed) {
        const int error = errno;
        ::unlink(part.c_str());
        errno = error;
      }
    }
  }
  if (!placed) {
    const int error = errno;
    ::fchmod(fd, own.st_mode & 07777);
    errno = error;
    return false;
  }
  SyncFolder(target.Folder);
  return true;
}

TFileWriter::TFileWriter(const std::string& fileName, TNewFile kind, const TWriteControl& control)
    : name_(fileName), target_(ResolveSaveTarget(fileName)), control_(control) {
  if (target_.InPlace) {
    do {
      fd_ = ::open(target_.Path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) throw TFileError(CreateError(name_, std::strerror(errno)));
    return;
  }
  // Only the user may read it until it takes the target's place, as the nameless one.
  fd_ = CreateNewFile(
      target_.Folder, kind, 0600, [&](int attempt) { return PartName(target_.Path, attempt); },
      namedPath_);
  if (fd_ >= 0) return;
  const int error = errno;
  // A folder the user may not write can still hold a file they may: written over in place.
  if (target_.Exists && (error == EACCES || error == EPERM)) {
    do {
      fd_ = ::open(target_.Path.c_str(), O_RDWR | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ >= 0) {
      try {
        kept_ = std::make_unique<TKeptBytes>(fd_, name_);
      } catch (...) {
        ::close(fd_);
        throw;
      }
      if (::ftruncate(fd_, 0) == 0) return;
      const int cut = errno;
      ::close(fd_);
      throw TFileError(CreateError(name_, std::strerror(cut)));
    }
  }
  throw TFileError(CreateError(name_, std::strerror(error)));
}

TFileWriter::~TFileWriter() {
  if (kept_ && !committed_) kept_->PutBack(fd_);
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !namedPath_.empty()) ::unlink(namedPath_.c_str());
}

void TFileWriter::Fail(int error) const {
  throw TFileError("Unable to write file \"" + name_ + "\": " + std::strerror(error));
}

void TFileWriter::Write(std::string_view bytes) {
  control_.Check();
  if (const int error = WriteAll(fd_, bytes)) Fail(error);
  control_.Add(static_cast<int64_t>(bytes.size()));
}

void TFileWriter::Commit() {
  control_.Check();
  if (kept_) {
    if (::fsync(fd_) != 0) Fail(errno);
  } else if (!target_.InPlace && !PlaceFile(fd_, namedPath_, target_, name_)) {
    Fail(errno);
  }
  committed_ = true;
}

}  // namespace tolvane::model
