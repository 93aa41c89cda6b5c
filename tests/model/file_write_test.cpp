// Saving never in place: the target is replaced whole or left exactly as it was, and nothing new
// stays in its folder, whatever ends the save (a full disk, a stop, a kill).
#include "model/file_write.h"

#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "model/page_source.h"
#include "model/spool_file.h"
#include "tests/support/fat_mount.h"
#include "tests/support/read_file.h"

using namespace tolvane::model;

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// A folder of the test's own, optionally on a small file system of its own (a real full disk);
// TMPDIR points into a second folder while the object lives.
class TFolders {
 public:
  explicit TFolders(size_t tmpfsBytes = 0) {
    target_ = Make("tolvane-target-XXXXXX");
    spool_ = Make("tolvane-tmp-XXXXXX");
    if (tmpfsBytes > 0) {
      const std::string options = "size=" + std::to_string(tmpfsBytes);
      mounted_ = ::mount("tmpfs", target_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ::setenv("TMPDIR", spool_.c_str(), 1);
  }
  ~TFolders() {
    ::unsetenv("TMPDIR");
    if (mounted_) ::umount(target_.c_str());
    fs::remove_all(target_);
    fs::remove_all(spool_);
  }
  bool Mounted() const { return mounted_; }
  const fs::path& Target() const { return target_; }
  const fs::path& Spool() const { return spool_; }

 private:
  static fs::path Make(const char* name) {
    std::string pattern = (fs::temp_directory_path() / name).string();
    return ::mkdtemp(pattern.data());
  }
  fs::path target_, spool_;
  bool mounted_ = false;
};

const std::string kOld = "the old file, which must survive\n";

// The ways a save is made, each writing `bytes` to `path`.
struct TSaveWay {
  const char* Name;
  std::function<void(const std::string& path, const std::string& bytes, TNewFile kind,
                     const TWriteControl& control)>
      Save;
};

const TSaveWay kWays[] = {{"writer",
                           [](const std::string& path, const std::string& bytes, TNewFile kind,
                              const TWriteControl& control) {
                             TFileWriter file(path, kind, control);
                             file.Write(bytes.substr(0, bytes.size() / 2));
                             file.Write(bytes.substr(bytes.size() / 2));
                             file.Commit();
                           }},
                          {"download", [](const std::string& path, const std::string& bytes,
                                          TNewFile kind, const TWriteControl& control) {
                             TSpoolFile spool(kind);
                             spool.Write(bytes);
                             spool.SaveToFile(path, control);
                           }}};

}  // namespace

TEST(AtomicSave, ReplacesTheTargetWholeKeepingItsModeAndFollowingALink) {
  for (const TSaveWay& way : kWays) {
    for (TNewFile kind : {TNewFile::Nameless, TNewFile::Named}) {
      SCOPED_TRACE(std::string(way.Name) + (kind == TNewFile::Named ? " named" : " nameless"));
      TFolders folders;
      const fs::path target = folders.Target() / "file.bin";
      WriteFile(target, std::string(5 << 20, 'o'));
      ::chmod(target.c_str(), 0604);
      const std::string bytes = std::string("\0\r\n\xff", 4) + std::string(3 << 20, 'n');
      way.Save(target, bytes, kind, {});
      EXPECT_EQ(ReadFile(target), bytes);
      struct stat info;
      ASSERT_EQ(::stat(target.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0604u) << "the replaced file's mode";
      EXPECT_EQ(Names(folders.Target()), std::set<std::string>{"file.bin"});
      EXPECT_TRUE(Names(folders.Spool()).empty());

      // A new file gets 0666 less the umask; through a link, the file behind it is replaced.
      const mode_t mask = ::umask(027);
      way.Save(folders.Target() / "new.bin", "new", kind, {});
      ::umask(mask);
      ASSERT_EQ(::stat((folders.Target() / "new.bin").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0640u);
      fs::create_symlink("file.bin", folders.Target() / "link");
      way.Save(folders.Target() / "link", "through the link", kind, {});
      EXPECT_TRUE(fs::is_symlink(folders.Target() / "link"));
      EXPECT_EQ(ReadFile(target), "through the link");
      EXPECT_EQ(Names(folders.Target()), (std::set<std::string>{"file.bin", "link", "new.bin"}));
    }
  }
}

// A NUL would end the name at the system call: ".profile" instead of ".profile?.txt".
TEST(AtomicSave, ANameWithANulIsRefusedAndNothingIsCutShort) {
  for (const TSaveWay& way : kWays) {
    SCOPED_TRACE(way.Name);
    TFolders folders;
    const std::string existing = (folders.Target() / ".profile").string();
    WriteFile(existing, "mine");
    const std::string named = existing + std::string("\0.txt", 5);
    try {
      way.Save(named, "server's bytes", TNewFile::Nameless, {});
      ADD_FAILURE() << "no error for a name with a NUL";
    } catch (const TFileError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Unable to create file \"" + existing +
                    "\xef\xbf\xbd.txt\": a file name cannot hold a NUL character");
    }
    EXPECT_EQ(ReadFile(existing), "mine");
    EXPECT_EQ(Names(folders.Target()), std::set<std::string>{".profile"});
  }
}

TEST(AtomicSave, SavesEveryByteFromTheFirstAndAnEmptyFile) {
  for (const TSaveWay& way : kWays) {
    SCOPED_TRACE(way.Name);
    TFolders folders;
    const std::string bytes("\0\x01\r\ntail", 8);
    way.Save(folders.Target() / "item.bin", bytes, TNewFile::Nameless, {});
    EXPECT_EQ(ReadFile(folders.Target() / "item.bin"), bytes);

    way.Save(folders.Target() / "empty.bin", "", TNewFile::Nameless, {});
    EXPECT_TRUE(fs::exists(folders.Target() / "empty.bin"));
    EXPECT_EQ(fs::file_size(folders.Target() / "empty.bin"), 0u);
  }
}

// The fault this mends: the old file was emptied first and left cut on a full disk, with only
// "Stream write error" said. A real small file system where the system allows mounting one, and
// a file size limit (which needs no privilege) as well.
TEST(AtomicSave, AFullDiskLeavesTheOldFileAsItWasAndNothingNew) {
  enum class TLimit { FullTmpfs, FileSizeLimit };
  for (TLimit limit : {TLimit::FullTmpfs, TLimit::FileSizeLimit}) {
    for (const TSaveWay& way : kWays) {
      for (TNewFile kind : {TNewFile::Nameless, TNewFile::Named}) {
        SCOPED_TRACE(std::string(way.Name) + (kind == TNewFile::Named ? " named" : " nameless") +
                     (limit == TLimit::FullTmpfs ? " tmpfs" : " rlimit"));
        TFolders folders(limit == TLimit::FullTmpfs ? 1 << 20 : 0);
        // A download moved into place writes nothing that a size limit could stop.
        if (limit == TLimit::FileSizeLimit && std::string(way.Name) == "download") continue;
        if (limit == TLimit::FullTmpfs && !folders.Mounted()) {
          std::cout << "no tmpfs could be mounted: the file size limit stands in\n";
          continue;
        }
        const fs::path target = folders.Target() / "keep.txt";
        WriteFile(target, kOld);
        const std::string bytes(3 << 20, 'x');
        std::string message;
        auto save = [&] {
          try {
            way.Save(target, bytes, kind, {});
          } catch (const TFileError& error) {
            message = error.what();
          }
        };
        if (limit == TLimit::FileSizeLimit) {
          struct sigaction ignore {
          }, old{};
          ignore.sa_handler = SIG_IGN;
          ::sigaction(SIGXFSZ, &ignore, &old);
          rlimit saved{};
          ::getrlimit(RLIMIT_FSIZE, &saved);
          rlimit small = saved;
          small.rlim_cur = 1 << 20;
          ::setrlimit(RLIMIT_FSIZE, &small);
          save();
          ::setrlimit(RLIMIT_FSIZE, &saved);
          ::sigaction(SIGXFSZ, &old, nullptr);
        } else {
          save();
        }
        const char* reason =
            limit == TLimit::FullTmpfs ? "No space left on device" : "File too large";
        EXPECT_EQ(message, "Unable to write file \"" + target.string() + "\": " + reason);
        EXPECT_EQ(ReadFile(target), kOld);
        EXPECT_EQ(Names(folders.Target()), std::set<std::string>{"keep.txt"});
        EXPECT_TRUE(Names(folders.Spool()).empty());
      }
    }
  }
}

TEST(AtomicSave, AStopLeavesTheOldFileAsItWasAndNothingNew) {
  for (TNewFile kind : {TNewFile::Nameless, TNewFile::Named}) {
    SCOPED_TRACE(kind == TNewFile::Named ? "named" : "nameless");
    TFolders folders;
    const fs::path target = folders.Target() / "keep.txt";
    WriteFile(target, kOld);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> written{0};
    {
      TFileWriter file(target, kind, {&stop, &written});
      file.Write(std::string(1 << 20, 'a'));
      EXPECT_EQ(written.load(), 1 << 20);
      stop = true;
      EXPECT_THROW(file.Write("more"), TWriteStopped);
      EXPECT_THROW(file.Commit(), TWriteStopped);
    }
    // A download stopped while it is copied or moved into place.
    TSpoolFile spool(kind);
    spool.Write("downloaded");
    EXPECT_THROW(spool.SaveToFile(target, {&stop, &written}), TWriteStopped);
    EXPECT_EQ(ReadFile(target), kOld);
    EXPECT_EQ(Names(folders.Target()), std::set<std::string>{"keep.txt"});
  }
}

TEST(AtomicSave, AFileOnAnotherFileSystemIsCopiedIntoANewFile) {
  // /dev/shm is a tmpfs of its own where there is one; the spool stays on the disk.
  std::string pattern = "/dev/shm/tolvane-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) GTEST_SKIP() << "no /dev/shm";
  const fs::path other = pattern;
  TFolders folders;
  struct stat a, b;
  ASSERT_EQ(::stat(other.c_str(), &a), 0);
  ASSERT_EQ(::stat(folders.Spool().c_str(), &b), 0);
  if (a.st_dev == b.st_dev) {
    fs::remove_all(other);
    GTEST_SKIP() << "/dev/shm is on the temporary folder's file system";
  }
  for (TNewFile kind : {TNewFile::Nameless, TNewFile::Named}) {
    WriteFile(other / "f.bin", kOld);
    const std::string bytes = std::string(3 << 20, 'c') + "end";
    TSpoolFile spool(kind);
    spool.Write(bytes);
    std::atomic<int64_t> written{0};
    spool.SaveToFile(other / "f.bin", {nullptr, &written});
    EXPECT_EQ(ReadFile(other / "f.bin"), bytes);
    EXPECT_EQ(written.load(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(Names(other), std::set<std::string>{"f.bin"});
  }
  fs::remove_all(other);
}

// kill -9 in the middle: a nameless file goes with the process; the named fallback is what the
// system without nameless files still leaves.
TEST(AtomicSave, AKilledProcessLeavesNothingBehindWhereFilesCanBeNameless) {
  enum class TWhat { Spool, Save };
  for (TWhat what : {TWhat::Spool, TWhat::Save}) {
    for (TNewFile kind : {TNewFile::Nameless, TNewFile::Named}) {
      SCOPED_TRACE(std::string(what == TWhat::Spool ? "spool" : "save") +
                   (kind == TNewFile::Named ? " named" : " nameless"));
      TFolders folders;
      const fs::path target = folders.Target() / "keep.txt";
      WriteFile(target, kOld);
      int ready[2];
      ASSERT_EQ(::pipe(ready), 0);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const std::string bytes(25 << 20, 'k');
        if (what == TWhat::Spool) {
          TSpoolFile spool(kind);
          spool.Write(bytes);
          (void)!::write(ready[1], "r", 1);
          ::pause();
        } else {
          TFileWriter file(target, kind);
          file.Write(bytes);
          (void)!::write(ready[1], "r", 1);
          ::pause();
        }
        ::_exit(0);
      }
      ::close(ready[1]);
      char byte = 0;
      ASSERT_EQ(::read(ready[0], &byte, 1), 1);
      ::close(ready[0]);
      ::kill(child, SIGKILL);
      int status = 0;
      ::waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(ReadFile(target), kOld);
      const size_t left = Names(folders.Target()).size() - 1 + Names(folders.Spool()).size();
      EXPECT_EQ(left, kind == TNewFile::Nameless ? 0u : 1u);
      // What is left says what it is: named after the target, beside it, readable by its owner
      // only; a download's spool stays in the temporary folder.
      if (kind == TNewFile::Named && what == TWhat::Save) {
        EXPECT_EQ(Names(folders.Target()), (std::set<std::string>{"keep.txt", "keep.txt.part"}));
        struct stat info;
        ASSERT_EQ(::stat((folders.Target() / "keep.txt.part").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
      }
    }
  }
}

// FAT through FUSE takes no mode, no owner and no nameless file: every save there still lands,
// with the mode the file system gives, and leaves nothing beside it.
TEST(AtomicSave, AFatFileSystemThroughFuseTakesNewAndReplacedFiles) {
  TFatMount fat;
  if (!fat.Mounted()) GTEST_SKIP() << fat.Why();
  TFolders folders;  // the download's spool stays on another file system: it is copied
  for (const TSaveWay& way : kWays) {
    for (const bool exists : {false, true}) {
      SCOPED_TRACE(std::string(way.Name) + (exists ? " over a file" : " new"));
      const fs::path target = fat.Path() / (std::string(way.Name) + ".txt");
      if (exists) WriteFile(target, kOld);
      const std::string bytes = "saved\r\n" + std::string(100000, 'f');
      EXPECT_NO_THROW(way.Save(target, bytes, TNewFile::Nameless, {}));
      EXPECT_EQ(ReadFile(target), bytes);
      fs::remove(target);
      EXPECT_TRUE(Names(fat.Path()).empty());
      EXPECT_TRUE(Names(folders.Spool()).empty());
    }
  }
  // Killed while it writes, a save there leaves its stand-in named after the target.
  const fs::path target = fat.Path() / "page.txt";
  WriteFile(target, kOld);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TFileWriter file(target);
    file.Write(std::string(4 << 20, 'k'));
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadFile(target), kOld);
  EXPECT_EQ(Names(fat.Path()), (std::set<std::string>{"page.txt", "page.txt.part"}));
}

// Links are followed as the system follows them, to a file that exists or not; the links stay.
TEST(AtomicSave, ALinkKeepsBeingALinkWhetherItsFileExistsOrNot) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Links;  // link, what it holds
    const char* Saved;  // where the bytes land, relative to the folder
  };
  const TCase cases[] = {
      {"to a file", {{"link", "file.txt"}}, "file.txt"},
      {"to no file yet", {{"link", "later.txt"}}, "later.txt"},
      {"into a subfolder", {{"link", "sub/later.txt"}}, "sub/later.txt"},
      {"read from its own folder",
       {{"link", "sub/inner"}, {"sub/inner", "../later.txt"}},
       "later.txt"},
      {"through a second link", {{"link", "second"}, {"second", "later.txt"}}, "later.txt"},
      {"absolute", {{"link", "@/later.txt"}}, "later.txt"},
  };
  for (const TSaveWay& way : kWays) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(way.Name) + " " + c.Name);
      TFolders folders;
      fs::create_directory(folders.Target() / "sub");
      WriteFile(folders.Target() / "file.txt", kOld);
      std::set<std::string> expected = Names(folders.Target());
      for (const auto& [link, to] : c.Links) {
        std::string where = to;
        if (where[0] == '@') where = folders.Target().string() + where.substr(1);
        fs::create_symlink(where, folders.Target() / link);
        expected.insert(fs::path(link).begin()->string());
      }
      expected.insert(fs::path(c.Saved).begin()->string());
      way.Save(folders.Target() / "link", "through the link", TNewFile::Nameless, {});
      EXPECT_EQ(ReadFile(folders.Target() / c.Saved), "through the link");
      for (const auto& [link, to] : c.Links) EXPECT_TRUE(fs::is_symlink(folders.Target() / link));
      EXPECT_EQ(Names(folders.Target()), expected);
    }
  }
  // Links that go round are refused by name, and nothing takes their place.
  TFolders folders;
  fs::create_symlink("b", folders.Target() / "a");
  fs::create_symlink("a", folders.Target() / "b");
  for (const TSaveWay& way : kWays) {
    try {
      way.Save(folders.Target() / "a", "x", TNewFile::Nameless, {});
      ADD_FAILURE() << way.Name << " saved through a loop of links";
    } catch (const TFileError& error) {
      EXPECT_EQ(std::string(error.what()), "Unable to create file \"" +
                                               (folders.Target() / "a").string() +
                                               "\": Too many levels of symbolic links");
    }
    EXPECT_TRUE(fs::is_symlink(folders.Target() / "a"));
    EXPECT_EQ(Names(folders.Target()), (std::set<std::string>{"a", "b"}));
  }
}

// The stand-in of a target whose name is as long as a folder takes is cut, never refused; cut
// before a UTF-8 character, not inside one.
TEST(AtomicSave, TheStandInOfALongNameFitsTheFolder) {
  const std::string longest = std::string(NAME_MAX - 3, 'n') + "\xc3\xa9x";  // NAME_MAX bytes
  EXPECT_EQ(PartName("/f/" + longest, 0), "/f/" + std::string(NAME_MAX - 5, 'n') + ".part");
  EXPECT_EQ(PartName("/f/" + longest, 1), "/f/" + std::string(NAME_MAX - 7, 'n') + ".2.part");
  EXPECT_EQ(PartName("page.txt", 0), "./page.txt.part");
  EXPECT_EQ(PartName("/page.txt", 2), "/page.txt.3.part");
  TFolders folders;
  const fs::path target = folders.Target() / longest;
  WriteFile(target, kOld);
  for (const TSaveWay& way : kWays) {
    way.Save(target, way.Name, TNewFile::Named, {});
    EXPECT_EQ(ReadFile(target), way.Name);
    EXPECT_EQ(Names(folders.Target()), std::set<std::string>{longest});
  }
  // A file of the user's that bears the stand-in's name is never touched: the next name is taken.
  fs::remove(target);
  WriteFile(folders.Target() / "page.txt.part", "the user's");
  TFileWriter file(folders.Target() / "page.txt", TNewFile::Named);
  file.Write("page");
  EXPECT_EQ(Names(folders.Target()), (std::set<std::string>{"page.txt.part", "page.txt.2.part"}));
  file.Commit();
  EXPECT_EQ(ReadFile(folders.Target() / "page.txt"), "page");
  EXPECT_EQ(ReadFile(folders.Target() / "page.txt.part"), "the user's");
  EXPECT_EQ(Names(folders.Target()), (std::set<std::string>{"page.txt", "page.txt.part"}));
}

// A folder the user may not write, holding a file they may: the file is written over in place,
// its old bytes kept in the temporary folder meanwhile and put back when the write fails. Run as
// an unprivileged user (root writes every folder): a child that gives up root where the test
// runs as root.
TEST(AtomicSave, AWritableFileInAFolderThatTakesNoNewFileIsWrittenOverInPlace) {
  constexpr uid_t kNobody = 65534;
  TFolders folders;
  const fs::path target = folders.Target() / "page.txt";
  WriteFile(target, kOld);
  ::chmod(target.c_str(), 0640);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(folders.Spool().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(folders.Target().c_str(), 0755), 0);  // root's, others may not write
  } else {
    ASSERT_EQ(::chmod(folders.Target().c_str(), 0555), 0);
  }
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(90);
    std::string out;
    auto attempt = [&](const char* what, const std::function<void()>& save) {
      std::string result = "saved";
      try {
        save();
      } catch (const std::exception& error) {
        result = error.what();
      }
      out += std::string(what) + ": " + result + " | " + ReadFile(target).substr(0, 40) + "\n";
    };
    signal(SIGXFSZ, SIG_IGN);
    auto limited = [](const std::function<void()>& save) {
      rlimit saved{}, small{};
      ::getrlimit(RLIMIT_FSIZE, &saved);
      small = saved;
      small.rlim_cur = 1 << 20;
      ::setrlimit(RLIMIT_FSIZE, &small);
      try {
        save();
      } catch (...) {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        throw;
      }
      ::setrlimit(RLIMIT_FSIZE, &saved);
    };
    const std::string big(3 << 20, 'b');
    for (const TSaveWay& way : kWays) {
      attempt(way.Name, [&] {
        way.Save(target, std::string(way.Name) + " bytes\n", TNewFile::Nameless, {});
      });
      attempt("written again", [&] { way.Save(target, kOld, TNewFile::Named, {}); });
    }
    attempt("short of room",
            [&] { limited([&] { kWays[0].Save(target, big, TNewFile::Nameless, {}); }); });
    std::atomic<bool> stop{false};
    attempt("stopped", [&] {
      TFileWriter file(target, TNewFile::Nameless, {&stop, nullptr});
      file.Write("part of it");
      stop = true;
      file.Write("the rest");
    });
    TSpoolFile spool;
    spool.Write(big);
    attempt("download short of room", [&] { limited([&] { spool.SaveToFile(target); }); });
    attempt("a new file",
            [&] { kWays[0].Save(folders.Target() / "new.txt", "x", TNewFile::Nameless, {}); });
    (void)!::write(report[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not become nobody";
  const std::string old = kOld.substr(0, 40);
  const std::string tooLarge = "Unable to write file \"" + target.string() + "\": File too large";
  EXPECT_EQ(out,
            "writer: saved | writer bytes\n\n"
            "written again: saved | " +
                old +
                "\n"
                "download: saved | download bytes\n\n"
                "written again: saved | " +
                old +
                "\n"
                "short of room: " +
                tooLarge + " | " + old +
                "\n"
                "stopped: Saving stopped; the file was left as it was. | " +
                old +
                "\n"
                "download short of room: " +
                tooLarge + " | " + old +
                "\n"
                "a new file: Unable to create file \"" +
                (folders.Target() / "new.txt").string() + "\": Permission denied | " + old + "\n");
  // In place: the same file, its owner and mode; nothing left beside it or in the temporary folder.
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, kNobody);
  }
  EXPECT_EQ(Names(folders.Target()), std::set<std::string>{"page.txt"});
  EXPECT_TRUE(Names(folders.Spool()).empty());
  ::chmod(folders.Target().c_str(), 0700);
}
