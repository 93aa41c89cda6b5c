#include "model/spool_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "model/file_write.h"

namespace tolvane::model {

namespace {

// The mode a new file gets: 0666 less the process's file-creation mask, read without changing
// it (umask() would change it for every thread for a moment).
mode_t NewFileMode() {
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

std::string TemporaryFolder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? std::string("/tmp") : folder.string();
}

}  // namespace

TSpoolFile::TSpoolFile() {
  const std::string folder = TemporaryFolder();
  std::random_device seed;
  std::mt19937_64 random(seed());
  // Only the user may read it while it lies in the shared temporary folder; it gets the mode of
  // any new file when it is moved to the chosen path.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    path_ = folder + "/tolvane-download-" + std::to_string(random() % 1000000000000ull);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd_ < 0) {
    throw TFileError("Unable to create a temporary file for the download in \"" + folder +
                     "\": " + std::strerror(errno));
  }
}

TSpoolFile::~TSpoolFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

void TSpoolFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      throw TFileError("Unable to keep the download in the temporary folder (\"" + path_ +
                       "\"): " + std::strerror(error));
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    size_ += static_cast<uint64_t>(n);
  }
}

void TSpoolFile::SaveToFile(const std::string& fileName) {
  // A name holding a NUL goes to the writer, which refuses it: the system would stop at the NUL.
  struct stat existing;
  if (fileName.find('\0') == std::string::npos && ::lstat(fileName.c_str(), &existing) != 0 &&
      errno == ENOENT && ::fchmod(fd_, NewFileMode()) == 0 &&
      ::rename(path_.c_str(), fileName.c_str()) == 0) {
    path_.clear();  // nothing left to remove
    return;
  }
  // Another file system, or a file to empty and fill: copied, in pieces of constant size.
  TFileWriter file(fileName);
  constexpr size_t kPiece = 1 << 20;
  auto piece = std::make_unique<char[]>(kPiece);
  for (uint64_t at = 0; at < size_;) {
    const ssize_t n = ::pread(fd_, piece.get(), kPiece, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw TFileError("Stream write error");
    file.Write(std::string_view(piece.get(), static_cast<size_t>(n)));
    at += static_cast<uint64_t>(n);
  }
}

}  // namespace tolvane::model
