/*
 * Writes JSON values as compact text and parses text under a nesting limit. A linear bracket scan
 * runs first, and the library's parser sees the text only if the scan stays within the limit. Text
 * that nests too deep and text that is not JSON both come back as a discarded value.
 */
#include "core/base/json_text.h"

namespace pelora {

std::string to_json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string to_json_text(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Counts brackets outside strings; a text that is not JSON at all is left to the parser.
bool json_nesting_within(std::string_view text, std::size_t max_depth) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Closers at depth zero are ignored, which keeps the unsigned depth from wrapping.
      --depth;
    }
  }
  return true;
}

namespace {

template <typename Value>
Value parse_within(std::string_view text, std::size_t max_depth) {
  if (!json_nesting_within(text, max_depth)) return Value(Value::value_t::discarded);
  return Value::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace

Json parse_json_text(std::string_view text, std::size_t max_depth) { return parse_within<Json>(text, max_depth); }

OrderedJson parse_ordered_json_text(std::string_view text, std::size_t max_depth) {
  return parse_within<OrderedJson>(text, max_depth);
}

}  // namespace pelora
