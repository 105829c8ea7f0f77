// NFKC as GLib's g_utf8_normalize computes it, in time that grows with the text's length
// alone. GLib's own loop sorts each run of combining marks by swapping neighbours and
// moves the rest of the text back on every composition, so a long run of marks, or of
// pairs that compose ("e" and U+0301 again and again), takes time quadratic in it: an
// address from outside could hold a worker for minutes. This builds the same form from
// GLib's per-character tables (decomposition, combining class, composition), so that it
// agrees with GLib character for character.
#pragma once

#include <string>
#include <string_view>

namespace pelora {

// The NFKC form of valid UTF-8 text without NUL bytes (the caller checks; GLib's ends
// at the first NUL).
std::string nfkc(std::string_view valid_utf8);

}  // namespace pelora
