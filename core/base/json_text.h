// JSON text output that never throws: names from radio and text from servers may hold
// bytes that are not UTF-8; they become U+FFFD instead of failing a command's answer.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pelora {

using Json = nlohmann::json;
// Keeps members in insertion order: typed records are written in declaration order.
using OrderedJson = nlohmann::ordered_json;

std::string to_json_text(const Json& value);
std::string to_json_text(const OrderedJson& value);

// Deeper than this, JSON from outside is refused: copying, comparing or writing such a
// value recurses once per level and would run out of stack.
inline constexpr std::size_t kMaxJsonDepth = 128;

// Parses JSON text from outside without throwing: a discarded value when the text is
// not JSON or nests arrays and objects deeper than `max_depth`. Every value read from
// outside comes through here, so none that is written back out recurses deeper.
Json parse_json_text(std::string_view text, std::size_t max_depth = kMaxJsonDepth);
OrderedJson parse_ordered_json_text(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

// Whether the brackets outside strings nest at most `max_depth` deep; says nothing
// about the rest of the text being JSON.
bool json_nesting_within(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

}  // namespace pelora
