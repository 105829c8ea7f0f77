/*
 * Fills a caller's buffer from the kernel's random source, looping because one call may return
 * fewer bytes than asked.
 */
#include "platform/random_source.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace pelora::platform {

Status fill_random(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      // A signal interrupted the call before it delivered bytes; ask again.
      if (errno == EINTR) continue;
      return fail(std::string("cannot read the system random source: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return {};
}

}  // namespace pelora::platform
