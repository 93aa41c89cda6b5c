// A small FAT file system of a test's own, mounted through FUSE (fusefat) as gvfs, MTP and many
// removable-disk helpers mount theirs: no modes, no owners, no links, no nameless files.
#pragma once

#include <stdlib.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TFatMount {
 public:
  TFatMount() {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why_ = "/dev/fuse is missing or closed to this user: no FUSE mount can be made";
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-fat-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      why_ = "no folder for the image";
      return;
    }
    folder_ = pattern;
    const auto image = folder_ / "image";
    std::filesystem::create_directory(folder_ / "mnt");
    const std::string path = "PATH=\"$PATH:/usr/sbin:/sbin\" ";
    if (std::system((path + "truncate -s 64M " + image.string() + " && mkfs.fat -F 32 " +
                     image.string() + " >/dev/null 2>&1")
                        .c_str()) != 0) {
      why_ = "mkfs.fat (Debian's dosfstools) could not make the image";
      return;
    }
    if (std::system(
            (path + "fusefat -o rw+ " + image.string() + " " + Path().string() + " >/dev/null 2>&1")
                .c_str()) != 0) {
      why_ = "fusefat (Debian's fusefat) could not mount the image";
      return;
    }
    struct statfs info;
    constexpr long kFuse = 0x65735546;
    mounted_ = ::statfs(Path().c_str(), &info) == 0 && info.f_type == kFuse;
    if (!mounted_) why_ = "fusefat ran but nothing is mounted";
  }
  ~TFatMount() {
    if (mounted_) (void)!std::system(("fusermount -u " + Path().string()).c_str());
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  TFatMount(const TFatMount&) = delete;
  TFatMount& operator=(const TFatMount&) = delete;

  bool Mounted() const { return mounted_; }
  // Why the file system could not be mounted.
  const std::string& Why() const { return why_; }
  std::filesystem::path Path() const { return folder_ / "mnt"; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string why_;
};
