/*
 * Tests the spool that keeps a download's bytes in the temporary folder until they are saved or
 * dropped. TTempFolder points TMPDIR at a fresh folder so that each test can count what the spool
 * leaves there, and ReadBack reads the spool through its descriptor. The tests cover where the
 * bytes go and with what mode, saving by a move or by filling an existing file, a save refused for
 * a NUL in its name, and a write failure caused by a file size limit.
 */
#include "model/spool_file.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/file_write.h"
#include "tests/support/read_file.h"

using namespace tolvane::model;

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// A temporary folder of the test's own, made the system's (TMPDIR) while the object lives.
class TTempFolder {
 public:
  // mkdtemp fills in the XXXXXX in place and returns that same buffer, so path_ takes the created
  // name. The old TMPDIR is kept before the new one is set.
  TTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tolvane-spool-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    const char* old = ::getenv("TMPDIR");
    if (old) old_ = old;
    ::setenv("TMPDIR", path_.c_str(), 1);
  }
  // An old TMPDIR that was empty or absent is unset; otherwise it is put back. The folder and
  // anything left in it are then removed.
  ~TTempFolder() {
    if (old_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", old_.c_str(), 1);
    fs::remove_all(path_);
  }
  const fs::path& Path() const { return path_; }
  size_t Files() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(path_), {}));
  }

 private:
  fs::path path_;
  std::string old_;
};

}  // namespace

std::string ReadBack(const TSpoolFile& spool) {
  std::string bytes(spool.Size(), '\0');
  // pread at offset 0 reads without moving the descriptor's file position, so the check does not
  // depend on where the spool's writes left it.
  EXPECT_EQ(::pread(spool.Descriptor(), bytes.data(), bytes.size(), 0),
            static_cast<ssize_t>(bytes.size()));
  return bytes;
}

// Nameless, the spool is never seen in the folder; the named fallback is, to its owner only.
TEST(SpoolFile, BytesGoToTheTemporaryFolderNamelessOrNamedAndLeaveWithTheObject) {
  // Each kind gets its own TTempFolder, so the file counts start from an empty folder.
  for (TNewFile kind : {TNewFile::Nameless, TNewFile::Named}) {
    SCOPED_TRACE(kind == TNewFile::Named ? "named" : "nameless");
    TTempFolder temp;
    std::string bytes;
    // Because 7 shares no factor with 256, i*7 wrapping through char covers every byte value. The
    // write is split at 1000 so that appending is also tested.
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7);
    {
      TSpoolFile spool(kind);
      spool.Write(bytes.substr(0, 1000));
      spool.Write(bytes.substr(1000));
      EXPECT_EQ(spool.Size(), bytes.size());
      EXPECT_EQ(ReadBack(spool), bytes);
      struct stat info;
      ASSERT_EQ(::fstat(spool.Descriptor(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0600u) << "others cannot read it in the shared folder";
      if (kind == TNewFile::Nameless) {
        EXPECT_TRUE(spool.Nameless());
        EXPECT_EQ(temp.Files(), 0u);
      } else {
        EXPECT_EQ(fs::path(spool.Path()).parent_path(), temp.Path());
        EXPECT_EQ(temp.Files(), 1u);
      }
    }
    EXPECT_EQ(temp.Files(), 0u) << "a download that was never saved leaves nothing";
  }
}

TEST(SpoolFile, ANameHoldingANulIsRefusedAndNothingIsWritten) {
  for (TNewFile kind : {TNewFile::Nameless, TNewFile::Named}) {
    TTempFolder temp;
    // The name is built with an explicit length of 5 so that the NUL and ".txt" stay in it; a C
    // string call would see only ".../a".
    const std::string name = (temp.Path() / "a").string() + std::string("\0.txt", 5);
    TSpoolFile spool(kind);
    spool.Write("server bytes");
    EXPECT_THROW(spool.SaveToFile(name), TFileError);
    EXPECT_FALSE(fs::exists(temp.Path() / "a")) << "the name cut at the NUL was written";
    EXPECT_EQ(ReadBack(spool), "server bytes") << "the download is kept until it is given up";
  }
}

TEST(SpoolFile, SavingMovesToANewPathAndFillsAnExistingFile) {
  TTempFolder temp;
  const fs::path target = temp.Path() / "saved.bin";
  // NUL, CR, LF and 0xff come first, so that any text handling on the way would show in the
  // result, followed by 3 MiB of filler.
  const std::string bytes = std::string("\0\r\n\xff", 4) + std::string(3 << 20, 'z');
  {
    TSpoolFile spool;
    spool.Write(bytes);
    spool.SaveToFile(target.string());
    EXPECT_EQ(ReadFile(target), bytes);
    EXPECT_FALSE(fs::exists(spool.Path())) << "moved, not copied";
  }
  // The mode is that of a created file: 0666 less the umask, whatever the umask.
  const mode_t mask = ::umask(027);
  {
    TSpoolFile spool;
    spool.Write(bytes);
    spool.SaveToFile(target.string() + ".other-mask");
  }
  ::umask(mask);
  struct stat other;
  ASSERT_EQ(::stat((target.string() + ".other-mask").c_str(), &other), 0);
  // umask 027 clears group write and all bits for others: 0666 & ~027 = 0640.
  EXPECT_EQ(other.st_mode & 0777, 0640u);
  fs::remove(target.string() + ".other-mask");
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The first save ran under the mask that umask(027) returned, which was restored afterwards.
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

  // An existing, longer file is emptied and filled, and the spool still goes.
  std::ofstream(target, std::ios::binary) << std::string(5 << 20, 'o');
  {
    TSpoolFile spool;
    spool.Write("short");
    spool.SaveToFile(target.string());
    EXPECT_EQ(ReadFile(target), "short");
  }
  // Only saved.bin remains: the other-mask file was removed, and each spool's own file went with
  // its save or with its object.
  EXPECT_EQ(temp.Files(), 1u);

  TSpoolFile spool;
  spool.Write("x");
  try {
    spool.SaveToFile((temp.Path() / "no-such-folder" / "f").string());
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const TFileError& error) {
    EXPECT_THAT(error.what(), StartsWith("Unable to create file \""));
  }
}

// A file size limit stands in for a full disk: the write fails with a message in words.
TEST(SpoolFile, AWriteThatFailsSaysWhereAndWhy) {
  TTempFolder temp;
  TSpoolFile spool;
  struct sigaction ignore {
  }, old{};
  // SIGXFSZ is ignored so that the oversized write fails with EFBIG instead of ending the process.
  // The old handler is put back afterwards.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old);
  rlimit limit{}, saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  // Only the soft limit drops, to 4096 bytes, so the 10000-byte write crosses it. The saved limits
  // are restored before any expectation runs.
  limit.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // If no TFileError is thrown, the message stays empty and the StartsWith check fails.
  std::string message;
  try {
    spool.Write(std::string(10000, 'b'));
  } catch (const TFileError& error) {
    message = error.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_THAT(message, StartsWith("Unable to keep the download in the temporary folder (\"" +
                                  temp.Path().string()));
  EXPECT_THAT(message, HasSubstr("File too large"));
}
