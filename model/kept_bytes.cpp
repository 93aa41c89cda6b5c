/*
 * Copies an open file's bytes into a new file in the temporary folder, nameless where the system
 * allows it. PutBack copies them into a given file again. Drop, run on failure and by the
 * destructor, closes that copy and, if it has a name, unlinks it.
 */
#include "model/kept_bytes.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#include "model/file_write.h"
#include "model/new_file.h"

namespace tolvane::model {

// Works in 1 MiB pieces with pread and pwrite at explicit offsets, so neither file's position
// moves and both start at byte 0.
int CopyBytes(int from, int to) {
  constexpr size_t kPiece = 1 << 20;
  auto piece = std::make_unique<char[]>(kPiece);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(from, piece.get(), kPiece, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t m = ::pwrite(to, piece.get() + done, static_cast<size_t>(n - done), at + done);
      if (m < 0 && errno == EINTR) continue;
      // A write that takes nothing returns ENOSPC, so the loop cannot spin forever.
      if (m <= 0) return m < 0 ? errno : ENOSPC;
      done += m;
    }
    at += n;
  }
}

TKeptBytes::TKeptBytes(int fd, const std::string& shownName) {
  std::mt19937_64 random{std::random_device()()};
  // Only the user may read it in the shared folder, as the spool.
  fd_ = CreateNewFile(
      TemporaryFolder(), TNewFile::Nameless, 0600,
      [&](int) {
        char name[32];
        // The name is 12 hex digits taken from the low 48 bits of the random number.
        std::snprintf(name, sizeof name, "/tolvane-kept-%012llx",
                      static_cast<unsigned long long>(random() & 0xffffffffffffull));
        return TemporaryFolder() + name;
      },
      path_);
  // The error is taken here, before Drop's close and unlink can change errno.
  const int error = fd_ < 0 ? errno : CopyBytes(fd, fd_);
  if (error != 0) {
    Drop();
    throw TFileError("Unable to create file \"" + shownName + "\": " + std::strerror(error));
  }
}

TKeptBytes::~TKeptBytes() {
  Drop();
}

void TKeptBytes::Drop() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
  fd_ = -1;
  path_.clear();
}

bool TKeptBytes::PutBack(int fd) const {
  // Truncating first means a longer current content leaves no tail. Each step runs only if the one
  // before it worked, and fsync makes the kept bytes reach the disk.
  return ::ftruncate(fd, 0) == 0 && CopyBytes(fd_, fd) == 0 && ::fsync(fd) == 0;
}

}  // namespace tolvane::model
