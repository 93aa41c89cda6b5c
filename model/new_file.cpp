/*
 * Makes new files, either nameless through O_TMPFILE or under the first free name a caller's
 * function gives. Also writes whole buffers to a descriptor and finds the system's temporary
 * folder.
 */
#include "model/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace tolvane::model {

std::string TakeFreeName(const std::function<std::string(int attempt)>& name,
                         const std::function<bool(const std::string& path)>& make) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string path = name(attempt);
    if (make(path)) return path;
    if (errno == EINTR) {
      // Interrupted tries are not counted, so they never use up kNameTries.
      --attempt;  // the same name again: it was not taken
      continue;
    }
    // Any error other than a taken name ends the search, and errno stays set for the caller.
    if (errno != EEXIST) break;
  }
  return {};
}

int CreateNewFile(const std::string& folder, TNewFile kind, mode_t mode,
                  const std::function<std::string(int attempt)>& name, std::string& path) {
  path.clear();
  if (kind == TNewFile::Nameless) {
    int fd;
    do {
      fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    // Only a file system (or kernel) without nameless files falls back to a name.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  }
  // The lambda sets fd. When no name is taken, fd still holds -1 from the last failed open, and
  // path comes back empty.
  int fd = -1;
  path = TakeFreeName(name, [&](const std::string& candidate) {
    fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return fd >= 0;
  });
  return fd;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Treating a zero-byte write as ENOSPC keeps the loop from spinning.
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

std::string TemporaryFolder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  // If temp_directory_path fails, for example on an unusable TMPDIR, the result falls back to
  // /tmp.
  return error ? std::string("/tmp") : folder.string();
}

}  // namespace tolvane::model
