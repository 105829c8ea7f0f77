// Percent-escapes of web addresses ("%2F" for "/"), read the way a server decodes them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelora {

// The byte an escape "%XX" at `at` stands for; none when there is no such escape there.
std::optional<char> escaped_byte(std::string_view text, std::size_t at);

// Every "%XX" replaced by its byte; a "%" without two hex digits after it stays.
std::string percent_decode(std::string_view text);

// Every byte outside ASCII written as "%XX", the rest untouched: what browsers and
// libcurl send for such bytes in an address.
std::string percent_encode_non_ascii(std::string_view text);

// Whether the text holds a "%uXXXX" escape, which some servers decode as the UTF-16
// unit XXXX and no standard does.
bool has_unicode_escape(std::string_view text);

}  // namespace pelora
