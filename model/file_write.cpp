#include "model/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace tolvane::model {

namespace {

std::string CreateError(const std::string& name, const char* reason) {
  return "Unable to create file \"" + name + "\": " + reason;
}

// A name of its own in `folder`, hidden and short whatever the target's name.
std::string UniqueName(const std::string& folder) {
  static thread_local std::mt19937_64 random{std::random_device()()};
  char tail[32];
  std::snprintf(tail, sizeof tail, ".tolvane-save-%012llx",
                static_cast<unsigned long long>(random() & 0xffffffffffffull));
  return (folder == "/" ? std::string() : folder) + "/" + tail;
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

}  // namespace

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
  target.Path = fileName;
  struct stat info;
  if (::lstat(fileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    // Written in place, the file behind the link would have been filled: that one is replaced.
    if (char* real = ::realpath(fileName.c_str(), nullptr)) {
      target.Path = real;
      std::free(real);
    }
  }
  const size_t slash = target.Path.rfind('/');
  target.Folder = slash == std::string::npos ? "."
                  : slash == 0               ? "/"
                                             : target.Path.substr(0, slash);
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
  if (::fchmod(fd, mode) != 0) return false;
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
    // A name can only be given where none is: a hidden one first, then renamed over.
    std::string hidden;
    bool linked = false;
    for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
      hidden = UniqueName(target.Folder);
      linked = LinkNameless(fd, hidden);
      if (!linked && errno != EEXIST) break;
    }
    if (linked) {
      placed = ::rename(hidden.c_str(), target.Path.c_str()) == 0;
      if (!placed) {
        const int error = errno;
        ::unlink(hidden.c_str());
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
  if (kind == TNewFile::Nameless) {
    fd_ = ::open(target_.Folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    // Only a file system without nameless files falls back; any other reason is the folder's.
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      throw TFileError(CreateError(name_, std::strerror(errno)));
  }
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    namedPath_ = UniqueName(target_.Folder);
    fd_ = ::open(namedPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd_ < 0) {
    const int error = errno;
    namedPath_.clear();
    throw TFileError(CreateError(name_, std::strerror(error)));
  }
}

TFileWriter::~TFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !namedPath_.empty()) ::unlink(namedPath_.c_str());
}

void TFileWriter::Fail(int error) const {
  throw TFileError("Unable to write file \"" + name_ + "\": " + std::strerror(error));
}

void TFileWriter::Write(std::string_view bytes) {
  control_.Check();
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<size_t>(n));
    control_.Add(n);
  }
}

void TFileWriter::Commit() {
  control_.Check();
  if (!target_.InPlace && !PlaceFile(fd_, namedPath_, target_, name_)) Fail(errno);
  committed_ = true;
}

}  // namespace tolvane::model
