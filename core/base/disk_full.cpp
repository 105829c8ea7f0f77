/*
 * Treats a full disk and an exhausted quota alike, giving both one shared text instead of the
 * system's.
 */
#include "core/base/disk_full.h"

#include <cerrno>
#include <system_error>

namespace pelora {

bool is_no_space_error(int error) { return error == ENOSPC || error == EDQUOT; }

std::string os_error_text(int error) {
  if (is_no_space_error(error)) return std::string(kDiskFullText);
  return std::generic_category().message(error);
}

}  // namespace pelora
