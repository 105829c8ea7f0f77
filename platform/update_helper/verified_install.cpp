#include "platform/update_helper/verified_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/base/owned_fd.h"
#include "core/update/minisign.h"
#include "platform/package_installer.h"
#include "platform/update_package.h"

namespace pelora::platform {
namespace {

std::string system_error_text(std::string_view what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

Status check_private_root(const std::filesystem::path& root) {
  if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) return fail(system_error_text(root.string(), errno));
  struct stat info {};
  if (::lstat(root.c_str(), &info) != 0) return fail(system_error_text(root.string(), errno));
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return fail(std::string(kUnsafeCopyFolder));
  }
  return {};
}

// Opens `package` for reading only once it is known to be a regular file. Opening a
// device as root can act on it (a watchdog starts, a tape rewinds) and a named pipe can
// block or feed anything, so the path is first taken without opening what it names
// (O_PATH), judged by its own inode, and that very inode is then opened for reading
// through /proc: the path may change meanwhile, the inode cannot.
Result<OwnedFd> open_regular_file(const std::filesystem::path& package) {
  // No symbolic link as the last step.
  OwnedFd path(::open(package.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW));
  if (!path) return fail(system_error_text(package.string(), errno));
  struct stat info {};
  if (::fstat(path.get(), &info) != 0 || !S_ISREG(info.st_mode)) return fail(std::string(kNotAPackageFile));
  const std::string same_inode = "/proc/self/fd/" + std::to_string(path.get());
  OwnedFd in(::open(same_inode.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!in) return fail(system_error_text(package.string(), errno));
  return in;
}

// The package's bytes as they are when opened, read once into `copy` (0600, new).
Status copy_package(const std::filesystem::path& package, const std::filesystem::path& copy, std::uint64_t max_bytes) {
  auto opened = open_regular_file(package);
  if (!opened) return fail(std::move(opened).error());
  const OwnedFd in = std::move(*opened);
  struct stat info {};
  if (::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) return fail(std::string(kNotAPackageFile));
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return fail(std::string(kPackageTooLarge));

  OwnedFd out(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out) return fail(system_error_text(copy.string(), errno));
  std::vector<char> buffer(1 << 16);
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(system_error_text(package.string(), errno));
    if (n == 0) break;
    // The file may grow while it is read.
    total += static_cast<std::uint64_t>(n);
    if (total > max_bytes) return fail(std::string(kPackageTooLarge));
    for (ssize_t written = 0; written < n;) {
      const ssize_t w = ::write(out.get(), buffer.data() + written, static_cast<std::size_t>(n - written));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return fail(system_error_text(copy.string(), errno));
      written += w;
    }
  }
  if (::fsync(out.get()) != 0) return fail(system_error_text(copy.string(), errno));
  return {};
}

// Removes the install folder when the install ends, however it ends.
class FolderRemoval {
 public:
  explicit FolderRemoval(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~FolderRemoval() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  FolderRemoval(const FolderRemoval&) = delete;
  FolderRemoval& operator=(const FolderRemoval&) = delete;

 private:
  std::filesystem::path folder_;
};

}  // namespace

Status install_verified_copy(const VerifiedInstallSettings& settings, const std::filesystem::path& package,
                             std::string_view signature_base64, std::string_view version) {
  if (settings.public_key.empty()) return fail(std::string(kNoUpdateKey));
  if (auto root = check_private_root(settings.private_root); !root) return root;

  std::string folder_template = (settings.private_root / "install-XXXXXX").string();
  if (::mkdtemp(folder_template.data()) == nullptr) return fail(system_error_text(folder_template, errno));
  const std::filesystem::path folder = folder_template;
  const FolderRemoval removal(folder);

  // apt-get takes a local package only by a name ending in ".deb".
  const std::filesystem::path copy = folder / "update.deb";
  if (auto copied = copy_package(package, copy, settings.max_package_bytes); !copied) return copied;
  if (auto verified = verify_minisign_file_base64(settings.public_key, signature_base64, copy); !verified) {
    return verified;
  }
  if (auto bound = check_update_package(copy, version, settings.installed_version); !bound) return bound;
  std::vector<std::string> command = settings.installer;
  command.push_back(copy.string());
  auto run = run_program(command, {{"DEBIAN_FRONTEND", "noninteractive"}});
  if (!run) return fail(std::move(run).error());
  if (WIFEXITED(run->wait_status) && WEXITSTATUS(run->wait_status) == 0) return {};
  return fail(program_failure_text(settings.installer_name, *run));
}

}  // namespace pelora::platform
