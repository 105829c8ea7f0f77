// Compact JSON written straight into a reply's text, without building a JSON tree:
// members in the order they are written, absent values as null, numbers and texts in
// one fixed form that no process locale can change.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json_text.h"

namespace pelora::reply {

// A JSON string. Quote and backslash escaped, control characters below U+0020 as their
// short or \u00xx escapes, everything else unchanged; bytes that are not UTF-8 become U+FFFD.
void append_string(std::string& out, std::string_view text);

// The shortest digits that read back as the same double; a whole value keeps ".0" (10.0),
// very large or small magnitudes take an exponent (1e-7). Not finite: null.
void append_number(std::string& out, double value);

void append_integer(std::string& out, std::int64_t value);
void append_integer(std::string& out, std::uint64_t value);

// One JSON object. Each call writes one member; close() writes the closing brace.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }

  ObjectWriter& null(std::string_view key);
  ObjectWriter& text(std::string_view key, std::string_view value);
  ObjectWriter& text(std::string_view key, const std::string& value) { return text(key, std::string_view(value)); }
  ObjectWriter& text(std::string_view key, const char* value) { return text(key, std::string_view(value)); }
  ObjectWriter& text(std::string_view key, const std::optional<std::string>& value);
  ObjectWriter& number(std::string_view key, double value);
  ObjectWriter& number(std::string_view key, const std::optional<double>& value);
  ObjectWriter& boolean(std::string_view key, bool value);
  ObjectWriter& text_list(std::string_view key, const std::vector<std::string>& values);
  // A stored JSON value written as the value it holds (objects with keys in ascending order).
  ObjectWriter& json(std::string_view key, const Json& value);

  template <std::integral Int>
  requires(!std::same_as<Int, bool>) ObjectWriter& integer(std::string_view key, Int value) {
    this->key(key);
    if constexpr (std::is_signed_v<Int>) {
      append_integer(out_, static_cast<std::int64_t>(value));
    } else {
      append_integer(out_, static_cast<std::uint64_t>(value));
    }
    return *this;
  }
  template <std::integral Int>
  ObjectWriter& integer(std::string_view key, const std::optional<Int>& value) {
    return value ? integer(key, *value) : null(key);
  }

  // Starts a member whose value the caller writes itself.
  ObjectWriter& key(std::string_view key);
  std::string& out() { return out_; }
  void close() { out_ += '}'; }

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace pelora::reply
