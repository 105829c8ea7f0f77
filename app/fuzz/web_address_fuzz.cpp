// Any text either is refused or yields an address whose normalized text reads back as
// itself: what the browser is handed must not be open to a second interpretation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/lib/web_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto address = pelora::parse_web_address(text);
  if (!address) return 0;
  const std::string href = address->href();
  auto again = pelora::parse_web_address(href);
  if (!again || again->href() != href || again->host != address->host || again->port != address->port) std::abort();
  return 0;
}
