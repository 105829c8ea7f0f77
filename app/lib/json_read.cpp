/*
 * Checks a JSON value's kind, then its range where the type has one, and gives back either the
 * typed value or a reason saying what was found and what was expected. The readers build those
 * reasons with wrong_kind and out_of_range, which both describe the value through found_text. The
 * unsigned readers share unsigned_integer; pair and box share fixed_array, which reads its
 * elements with number.
 */
#include "app/lib/json_read.h"

#include <limits>

#include "core/base/number_text.h"

namespace pelora::read {
namespace {

// Shortest digits that read back as the same value, never in exponent form, and a whole
// value keeps ".0": 100000.0 rather than 1e+05. Only finite values come out of a JSON text.
std::string shortest_double(double v) {
  std::string out = shortest_decimal(v);
  if (out.find('.') == std::string::npos) out += ".0";
  return out;
}

// Only quotes and backslashes are escaped; a line break or other control character goes into the
// reason as it is.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Answers "invalid value" for an integer that does not fit and "invalid type" for everything else.
// A floating point number is refused even when whole: 5.0 read as u8 gives "invalid type: floating
// point `5.0`, expected u8".
template <typename Int>
Result<Int> unsigned_integer(const Json& value, std::string_view expected) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    // Compared in 64 bits before narrowing, since the cast alone would wrap: 300 as u8 would
    // become 44.
    if (n > std::numeric_limits<Int>::max()) return fail(out_of_range(value, expected));
    return static_cast<Int>(n);
  }
  if (value.is_number_integer()) {
    // Values built in code hold non-negative numbers as signed; only a negative one is out of range.
    const auto n = value.get<std::int64_t>();
    if (n < 0 || static_cast<std::uint64_t>(n) > std::numeric_limits<Int>::max()) {
      return fail(out_of_range(value, expected));
    }
    return static_cast<Int>(n);
  }
  return fail(wrong_kind(value, expected));
}

// Reads elements in order, so a bad element among the first N is reported before a wrong length.
// For N = 2, [1] gives "invalid length 1, expected an array of length 2" and [1,2,3] gives
// "invalid length 3, expected fewer elements in array".
template <std::size_t N>
Result<std::array<double, N>> fixed_array(const Json& value, std::string_view expected) {
  if (!value.is_array()) return fail(wrong_kind(value, expected));
  std::array<double, N> out{};
  std::size_t i = 0;
  for (const auto& entry : value) {
    // Must come before the write below, which would otherwise run past the end of the array.
    if (i == N) return fail("invalid length " + std::to_string(value.size()) + ", expected fewer elements in array");
    auto n = number(entry);
    if (!n) return fail(std::move(n).error());
    out[i++] = *n;
  }
  if (i < N) return fail("invalid length " + std::to_string(i) + ", expected " + std::string(expected));
  return out;
}

}  // namespace

// A string is repeated in full, so the reason grows with it, while arrays and objects are named by
// kind alone.
std::string found_text(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + shortest_double(value.get<double>()) + "`";
    case Json::value_t::string:
      return "string " + quoted(value.get_ref<const std::string&>());
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "unknown";
  }
}

std::string wrong_kind(const Json& value, std::string_view expected) {
  return "invalid type: " + found_text(value) + ", expected " + std::string(expected);
}

std::string out_of_range(const Json& value, std::string_view expected) {
  return "invalid value: " + found_text(value) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

Result<std::string> text(const Json& value) {
  if (!value.is_string()) return fail(wrong_kind(value, "a string"));
  return value.get<std::string>();
}

// Integers are accepted too and converted to double, so a whole number beyond 2^53 may be rounded.
Result<double> number(const Json& value) {
  if (!value.is_number()) return fail(wrong_kind(value, "f64"));
  return value.get<double>();
}

Result<bool> boolean(const Json& value) {
  if (!value.is_boolean()) return fail(wrong_kind(value, "a boolean"));
  return value.get<bool>();
}

Result<std::uint8_t> u8(const Json& value) { return unsigned_integer<std::uint8_t>(value, "u8"); }
Result<std::uint16_t> u16(const Json& value) { return unsigned_integer<std::uint16_t>(value, "u16"); }
Result<std::uint32_t> u32(const Json& value) { return unsigned_integer<std::uint32_t>(value, "u32"); }

Result<std::int64_t> i64(const Json& value) {
  // is_number_integer also holds for unsigned values, so those are excluded here and reach the
  // range check below.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    // The largest accepted value is 9223372036854775807; one more would not fit the signed type.
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return fail(out_of_range(value, "i64"));
    return static_cast<std::int64_t>(n);
  }
  return fail(wrong_kind(value, "i64"));
}

Result<std::array<double, 2>> pair(const Json& value) { return fixed_array<2>(value, "an array of length 2"); }
Result<std::array<double, 4>> box(const Json& value) { return fixed_array<4>(value, "an array of length 4"); }

}  // namespace pelora::read
