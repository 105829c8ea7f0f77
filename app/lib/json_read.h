// The one rule set by which the page's JSON arguments are read, with its exact
// rejection reasons ("invalid type: string \"x\", expected u32" and friends).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora::read {

// How a found value is named in a reason: "null", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"a\"", "sequence", "map".
std::string found_text(const Json& value);

std::string wrong_kind(const Json& value, std::string_view expected);
std::string out_of_range(const Json& value, std::string_view expected);
std::string missing_field(std::string_view key);

Result<std::string> text(const Json& value);
Result<double> number(const Json& value);
Result<bool> boolean(const Json& value);
Result<std::uint8_t> u8(const Json& value);
Result<std::uint16_t> u16(const Json& value);
Result<std::uint32_t> u32(const Json& value);
Result<std::int64_t> i64(const Json& value);
Result<std::array<double, 2>> pair(const Json& value);
Result<std::array<double, 4>> box(const Json& value);
inline Result<Json> any(const Json& value) { return value; }

// A list whose every element is read by `element`; the first failing element fails all.
template <typename Reader>
auto list(const Json& value, Reader element) -> Result<std::vector<typename decltype(element(value))::ValueType>> {
  using Item = typename decltype(element(value))::ValueType;
  if (!value.is_array()) return fail(wrong_kind(value, "a sequence"));
  std::vector<Item> items;
  items.reserve(value.size());
  for (const auto& entry : value) {
    auto item = element(entry);
    if (!item) return fail(std::move(item).error());
    items.push_back(std::move(item).value());
  }
  return items;
}

}  // namespace pelora::read
