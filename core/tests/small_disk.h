// A real small disk for the tests of a full one: a tmpfs of a few hundred KiB mounted in a
// mount namespace of the test's own process, so nothing outside the test sees it. Only
// root may make one; elsewhere the tests that need it are skipped.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/tests/temp_folder.h"

namespace pelora::testing {

class SmallDisk {
 public:
  // The disk, or none with the reason it could not be made.
  static std::unique_ptr<SmallDisk> mount(std::size_t kib, std::string& why_not) {
    if (::geteuid() != 0) {
      why_not = "a small disk needs root (unshare and mount)";
      return nullptr;
    }
    // The namespace is this process's own from here on; its mounts stay in it.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why_not = std::string("no private mount namespace: ") + std::strerror(errno);
      return nullptr;
    }
    auto disk = std::make_unique<SmallDisk>();
    const std::string size = "size=" + std::to_string(kib) + "k,mode=0700";
    if (::mount("tmpfs", disk->path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0) {
      why_not = std::string("tmpfs not mounted: ") + std::strerror(errno);
      return nullptr;
    }
    disk->mounted_ = true;
    return disk;
  }

  SmallDisk() { std::filesystem::create_directories(path()); }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    if (mounted_) ::umount2(path().c_str(), MNT_DETACH);
  }

  std::filesystem::path path() const { return folder_ / "disk"; }

  // Takes every byte left with one file; true when the disk was then full.
  bool fill() {
    const auto filler = path() / ".filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return errno == ENOSPC;
    static const char block[4096] = {};
    ssize_t n = 0;
    do {
      n = ::write(fd, block, sizeof block);
    } while (n > 0 || (n < 0 && errno == EINTR));
    const bool full = n < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
  }

  void make_room() { std::filesystem::remove(path() / ".filler"); }

  // After fill: gives `bytes` back, a little room.
  void leave_room(std::size_t bytes) {
    const auto filler = path() / ".filler";
    std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - bytes);
  }

  std::uint64_t free_bytes() const {
    struct statvfs info {};
    if (::statvfs(path().c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  }

 private:
  TempFolder folder_;
  bool mounted_ = false;
};

}  // namespace pelora::testing
