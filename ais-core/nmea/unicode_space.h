// White space as Unicode defines it, for text that may have been pasted from anywhere:
// a no-break space or an ideographic space around a sentence is still only white space.
#pragma once

#include <cstddef>
#include <string_view>

namespace pelora::nmea {

// Length in bytes of the white-space character that starts `text`, or 0 when it does
// not start with one. Text is read as UTF-8; malformed bytes are never white space.
std::size_t leading_space_length(std::string_view text);

std::string_view trim_space_start(std::string_view text);
std::string_view trim_space_end(std::string_view text);
inline std::string_view trim_space(std::string_view text) { return trim_space_end(trim_space_start(text)); }

}  // namespace pelora::nmea
