// How long an address the page hands either proxy may be: the path the backend proxy
// sends, the whole address the general proxy sends, in bytes as the page sent them.
// No path the page builds and no id or name of the maker's servers comes near it (a
// backend path passes no more than 2 KiB, the maker's addresses a few hundred bytes),
// while reading an address takes time with its length: a ligature that compatibility
// folding spells out in eighteen characters (U+FDFA), repeated over a MiB, takes
// seconds to fold. A longer address is refused before any of it is read (trimmed,
// decoded or folded).
#pragma once

#include <cstddef>
#include <string_view>

namespace pelora {

inline constexpr std::size_t kMaxAddressBytes = 64 * 1024;

inline bool is_within_address_limit(std::string_view address) { return address.size() <= kMaxAddressBytes; }

}  // namespace pelora
