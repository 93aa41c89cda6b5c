#include "model/spool_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <random>

namespace tolvane::model {

TSpoolFile::TSpoolFile(TNewFile kind) : kind_(kind), folder_(TemporaryFolder()) {
  // Only the user may read it while it lies in the shared temporary folder; it gets the mode of
  // the file it replaces, or of any new file, when it takes the chosen name.
  std::mt19937_64 random{std::random_device()()};
  fd_ = CreateNewFile(
      folder_, kind, 0600,
      [&](int) {
        return folder_ + "/tolvane-download-" + std::to_string(random() % 1000000000000ull);
      },
      path_);
  if (fd_ < 0) {
    const int error = errno;
    throw TFileError("Unable to create a temporary file for the download in \"" + folder_ +
                     "\": " + std::strerror(error));
  }
}

TSpoolFile::~TSpoolFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

void TSpoolFile::Write(std::string_view bytes) {
  if (const int error = WriteAll(fd_, bytes))
    throw TFileError("Unable to keep the download in the temporary folder (\"" +
                     (path_.empty() ? folder_ : path_) + "\"): " + std::strerror(error));
  size_ += bytes.size();
}

void TSpoolFile::SaveToFile(const std::string& fileName, const TWriteControl& control) {
  const TSaveTarget target = ResolveSaveTarget(fileName);
  control.Check();
  if (!target.InPlace && !placed_ && PlaceFile(fd_, path_, target, fileName)) {
    path_.clear();  // nothing left to remove
    placed_ = true;
    control.Add(static_cast<int64_t>(size_));
    return;
  }
  // Another file system: copied, in pieces of constant size.
  TFileWriter file(fileName, kind_, control);
  constexpr size_t kPiece = 1 << 20;
  auto piece = std::make_unique<char[]>(kPiece);
  for (uint64_t at = 0; at < size_;) {
    const ssize_t n = ::pread(fd_, piece.get(), kPiece, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      throw TFileError("Unable to read the download back from the temporary folder (\"" + folder_ +
                       "\"): " + std::strerror(error));
    }
    file.Write(std::string_view(piece.get(), static_cast<size_t>(n)));
    at += static_cast<uint64_t>(n);
  }
  file.Commit();
}

}  // namespace tolvane::model
