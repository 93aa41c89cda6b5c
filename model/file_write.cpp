#include "model/file_write.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace tolvane::model {

TFileWriter::TFileWriter(const std::string& fileName) {
  // The system would stop at the NUL and open another file than the one named. The message
  // is a C string, so the NUL is shown as a stand-in.
  if (fileName.find('\0') != std::string::npos) {
    std::string shown;
    for (char c : fileName) shown += c == '\0' ? std::string("\xEF\xBF\xBD") : std::string(1, c);
    throw TFileError("Unable to create file \"" + shown + "\": " + kNulInName);
  }
  do {
    fd_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0)
    throw TFileError("Unable to create file \"" + fileName + "\": " + std::strerror(errno));
}

TFileWriter::~TFileWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void TFileWriter::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw TFileError("Stream write error");
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace tolvane::model
