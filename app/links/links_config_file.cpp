#include "app/links/links_config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "app/links/links_config_json.h"
#include "core/base/disk_full.h"
#include "core/base/owned_fd.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr const char* kSaveFailed = "Không lưu được cấu hình: ";

// A regular file of its own, open for reading; or why not.
struct OpenedFile {
  OwnedFd fd;
  int error = 0;             // errno of the failure
  bool not_regular = false;  // a link, pipe, device, socket or folder stands at the path
};

// Nothing but a regular file is opened: a link is not followed, and a pipe or a device is
// never opened at all, since opening one can block the start or act on the device. The
// inode checked before opening must be the one opened, so a swap in between is refused too.
OpenedFile open_regular_file(const std::filesystem::path& file) {
  struct stat seen {};
  if (::lstat(file.c_str(), &seen) != 0) return {{}, errno};
  if (!S_ISREG(seen.st_mode)) return {{}, 0, true};
  OwnedFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return errno == ELOOP ? OpenedFile{{}, 0, true} : OpenedFile{{}, errno};
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0) return {{}, errno};
  if (!S_ISREG(opened.st_mode) || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino) {
    return {{}, 0, true};
  }
  return {std::move(fd)};
}

enum class ReadEnd { complete, too_large, failed };

// Reads until the end or until more than `limit` bytes have come; `error` holds errno
// when the read failed.
ReadEnd read_at_most(int fd, std::size_t limit, std::string& out, int& error) {
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return ReadEnd::failed;
    }
    if (n == 0) return ReadEnd::complete;
    out.append(buffer, static_cast<std::size_t>(n));
    if (out.size() > limit) return ReadEnd::too_large;
  }
}

Status write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(os_error_text(errno));
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

enum class CopyEnd { complete, too_large };

// Copies at most `limit` bytes; a source longer than that is left for a rename, since a
// copy of it could fill the disk.
Result<CopyEnd> copy_at_most(int from, int to, std::uint64_t limit) {
  char buffer[16384];
  std::uint64_t copied = 0;
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(os_error_text(errno));
    if (n == 0) return CopyEnd::complete;
    copied += static_cast<std::uint64_t>(n);
    if (copied > limit) return CopyEnd::too_large;
    if (auto written = write_all(to, std::string_view(buffer, static_cast<std::size_t>(n))); !written) {
      return fail(written.error());
    }
  }
}

// <file>.bad, <file>.bad.2, … <file>.bad.999
std::filesystem::path aside_name(const std::filesystem::path& file, int n) {
  auto aside = file;
  aside += n == 1 ? std::string(".bad") : ".bad." + std::to_string(n);
  return aside;
}

constexpr int kAsideNames = 999;

// A rename is only durable once the folder holding the new name is on disk too.
void flush_folder(const std::filesystem::path& folder) {
  OwnedFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) (void)::fsync(fd.get());
}

// A regular file copied under the first free aside name; none when it is too large to
// copy, or the copy could not be made (then nothing of it is left behind).
std::optional<std::filesystem::path> copy_aside(int source, const std::filesystem::path& file) {
  for (int n = 1; n <= kAsideNames; ++n) {
    const auto aside = aside_name(file, n);
    OwnedFd fd(::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd && errno == EEXIST) continue;
    if (!fd) return std::nullopt;
    auto copied = copy_at_most(source, fd.get(), kMaxKeptCopyBytes);
    if (copied && *copied == CopyEnd::complete && ::fsync(fd.get()) == 0) return aside;
    (void)::unlink(aside.c_str());
    return std::nullopt;
  }
  return std::nullopt;
}

// The errors of a file system or kernel that has no rename refusing to replace.
bool no_replace_unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// Renames `from` to `to` unless something is at `to`; 0 or an errno. Where the file
// system cannot refuse a replacement (some network and FUSE ones), the name is checked
// free first: only this process writes in its data folder, one save at a time, so
// nothing takes the name in between.
int rename_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to, bool& no_replace) {
  if (no_replace) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (!no_replace_unsupported(errno)) return errno;
    no_replace = false;
  }
  struct stat taken {};
  if (::lstat(to.c_str(), &taken) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The file, whatever it is, renamed to the first free aside name.
Result<std::optional<std::filesystem::path>> rename_aside(const std::filesystem::path& file) {
  bool no_replace = true;
  for (int n = 1; n <= kAsideNames; ++n) {
    const auto aside = aside_name(file, n);
    const int error = rename_unless_taken(file, aside, no_replace);
    if (error == 0) {
      flush_folder(file.parent_path());
      return std::optional<std::filesystem::path>(aside);
    }
    if (error == ENOENT) return std::optional<std::filesystem::path>{};
    if (error != EEXIST) return fail(os_error_text(error));
  }
  return fail("too many kept copies of " + file.string());
}

}  // namespace

LoadedLinksConfig load_links_config(const std::filesystem::path& file,
                                    const std::function<void(std::string_view line)>& report) {
  auto fall_back = [&](const std::string& message) {
    if (report) report("AIS links: " + message);
    return LoadedLinksConfig{default_links_config(), true};
  };
  const std::string shown = file.string();
  const OpenedFile opened = open_regular_file(file);
  if (opened.error == ENOENT) return {default_links_config(), false};
  if (opened.not_regular) return fall_back("Tệp cấu hình " + shown + " bị hỏng: không phải một tệp thông thường");
  if (opened.error != 0) return fall_back("Không đọc được " + shown + ": " + os_error_text(opened.error));
  std::string text;
  int error = 0;
  const ReadEnd end = read_at_most(opened.fd.get(), kMaxLinksConfigBytes, text, error);
  if (end == ReadEnd::failed) return fall_back("Không đọc được " + shown + ": " + os_error_text(error));
  if (end == ReadEnd::too_large) {
    return fall_back("Tệp cấu hình " + shown + " bị hỏng: tệp lớn hơn " + std::to_string(kMaxLinksConfigBytes) +
                     " byte");
  }
  if (!is_valid_utf8(text)) {
    return fall_back("Không đọc được " + shown + ": nội dung không phải văn bản UTF-8 hợp lệ");
  }

  auto config = links_config_from_text(text);
  if (!config) return fall_back("Tệp cấu hình " + shown + " bị hỏng: " + config.error());
  auto normalized = normalize_links_config(std::move(config).value());
  if (!normalized) return fall_back(shown + ": " + normalized.error());
  return {std::move(normalized).value(), false};
}

std::filesystem::path links_config_temp_path(const std::filesystem::path& file) {
  auto temp = file;
  return temp.replace_extension("json.tmp");
}

Result<std::optional<std::filesystem::path>> keep_links_config_aside(const std::filesystem::path& file) {
  const OpenedFile source = open_regular_file(file);
  if (source.error == ENOENT) return std::optional<std::filesystem::path>{};
  if (source.fd) {
    auto copied = copy_aside(source.fd.get(), file);
    if (copied) return copied;
  }
  // A link, a pipe, a device or a huge file is moved aside whole, by name: whatever the
  // user put there stays as it was, and nothing is read from it. So is a file that could
  // not be opened or copied (no read permission, a read error, a full disk), since a
  // rename needs neither its content nor room for a copy.
  return rename_aside(file);
}

Status write_links_config_file(const std::filesystem::path& file, std::string_view text) {
  const auto folder = file.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(ec.message());
  }
  const auto temp = links_config_temp_path(file);
  {
    // A stale temporary file (or whatever was put in its place) goes first; the new one is
    // then made afresh and private, so nothing written can follow a link elsewhere.
    (void)::unlink(temp.c_str());
    OwnedFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) return fail(kSaveFailed + os_error_text(errno));
    if (auto written = write_all(fd.get(), text); !written) return fail(kSaveFailed + written.error());
    // Without this a power cut after the rename can leave an empty file in its place.
    if (::fsync(fd.get()) != 0) return fail(kSaveFailed + os_error_text(errno));
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail(kSaveFailed + os_error_text(errno));
  flush_folder(folder);
  return {};
}

}  // namespace pelora
