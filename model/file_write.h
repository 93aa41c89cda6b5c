// Writing a file the way the browser's stream classes do: created with mode 0666 less the umask,
// emptied if it exists, and failures raised with the messages the user sees.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvane::model {

// Why a name with a NUL byte in it is refused.
inline constexpr char kNulInName[] = "a file name cannot hold a NUL character";

// A failure to create or write a file; what() is the text shown to the user.
class TFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TFileWriter {
 public:
  // Throws TFileError "Unable to create file "NAME": REASON", also for a name holding a NUL.
  explicit TFileWriter(const std::string& fileName);
  ~TFileWriter();
  TFileWriter(const TFileWriter&) = delete;
  TFileWriter& operator=(const TFileWriter&) = delete;

  // Throws TFileError "Stream write error" when not every byte could be written; what was
  // written before stays in the file.
  void Write(std::string_view bytes);

 private:
  int fd_ = -1;
};

}  // namespace tolvane::model
