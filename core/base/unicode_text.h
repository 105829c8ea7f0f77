// Text rules that count in Unicode scalar values rather than bytes: white space as
// Unicode defines it, cutting after N characters without splitting one, and turning
// bytes from outside (servers, the environment) into valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelora {

// The Unicode White_Space property (tabs and line ends, NBSP, the wide spaces, U+3000…).
bool is_white_space(char32_t c);

bool is_valid_utf8(std::string_view text);

// Invalid sequences become U+FFFD, one for each maximal ill-formed part.
std::string to_valid_utf8(std::string_view bytes);

// Remove white space at the start, at the end, or at both ends. Only well-formed UTF-8
// is white space: stray bytes (an overlong space too) are kept, never split.
std::string_view trim_white_space_start(std::string_view text);
std::string_view trim_white_space_end(std::string_view text);
std::string_view trim_white_space(std::string_view text);

std::size_t count_chars(std::string_view text);

// The text with every white-space character removed, wherever it stands.
std::string without_white_space(std::string_view text);

// ASCII letters lower-cased, every other byte (UTF-8 included) kept as it is.
std::string ascii_lower(std::string_view text);

// Appends the first `count` characters of `source` to `out` (all of it when shorter).
void push_first_chars(std::string& out, std::string_view source, std::size_t count);

}  // namespace pelora
