/*
 * Creates folders and store files that only their owner can open, and narrows existing files by
 * clearing permission bits.
 */
#include "core/base/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/base/disk_full.h"
#include "core/base/owned_fd.h"

namespace pelora {

Status create_private_folders(const std::filesystem::path& folder) {
  std::filesystem::path at;
  for (const auto& part : folder) {
    at /= part;
    if (::mkdir(at.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return fail(os_error_text(errno));
  }
  std::error_code ec;
  // mkdir also reports EEXIST for a plain file, so the final path still has to be shown to be a
  // folder.
  if (!std::filesystem::is_directory(folder, ec)) return fail(os_error_text(ENOTDIR));
  return {};
}

Status make_owner_only(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? Status{} : fail(os_error_text(errno));
  if ((st.st_mode & 077) == 0) return {};
  // 0644 becomes 0600; the set-id and sticky bits are kept too.
  if (::chmod(path.c_str(), st.st_mode & 07700) != 0) return fail(os_error_text(errno));
  return {};
}

Status make_private_store_file(const std::filesystem::path& file) {
  // Existing contents stay, as nothing truncates them. The 0600 applies only on creation, so the
  // loop below also tightens the file itself.
  OwnedFd fd(::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600));
  if (!fd) return fail(os_error_text(errno));
  for (const char* suffix : {"", "-wal", "-shm"}) {
    auto path = file;
    path += suffix;
    if (auto tightened = make_owner_only(path); !tightened) return tightened;
  }
  return {};
}

}  // namespace pelora
