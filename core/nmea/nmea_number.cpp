/*
 * Turns single NMEA fields into checked numbers. parse_decimal does the reading for speed, course
 * and ddmm values, and each of those readers then applies its own range; parse_u8 has its own
 * integer path. parse_position joins two ddmm values with their hemisphere letters. Failure is an
 * empty optional throughout, so a caller can tell a refused field from a real zero.
 */
#include "core/nmea/nmea_number.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace pelora::nmea {
namespace {

constexpr double kMaxSpeedKnots = 250.0;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// std::from_chars takes no "+"; NMEA senders write one now and then.
std::string_view strip_plus(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  return text;
}

// The letter must be exactly one character and upper case as passed in: "S" gives -1, while "s",
// "" and "South" give nothing.
std::optional<double> parse_hemisphere_sign(std::string_view text, char positive, char negative) {
  if (text.size() != 1) return std::nullopt;
  if (text.front() == positive) return 1.0;
  if (text.front() == negative) return -1.0;
  return std::nullopt;
}

}  // namespace

// The plus is remembered rather than just stripped, because a minus after it must still be
// refused.
std::optional<double> parse_decimal(std::string_view text) {
  const bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  // Only digits or a decimal point may follow the sign: this refuses "inf", "nan" and "+-1".
  const std::string_view unsigned_part = (!plus && text.starts_with('-')) ? text.substr(1) : text;
  if (unsigned_part.empty() || !(is_digit(unsigned_part.front()) || unsigned_part.front() == '.')) return std::nullopt;
  double value = 0;
  // The minus stays in the text, since from_chars reads it itself. Requiring the end to be reached
  // refuses "12.5x", and a value too large for a double comes back as an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::uint8_t> parse_u8(std::string_view text) {
  text = strip_plus(text);
  // The digit test also refuses "+-1" and "++1" once one plus is gone.
  if (text.empty() || !is_digit(text.front())) return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

bool passes_speed_check(double knots) { return std::isfinite(knots) && !(knots < 0.0) && knots <= kMaxSpeedKnots; }

std::optional<double> parse_speed(std::string_view text) {
  const auto value = parse_decimal(text);
  if (!value || !passes_speed_check(*value)) return std::nullopt;
  return value;
}

std::optional<double> parse_course(std::string_view text) {
  const auto value = parse_decimal(text);
  if (!value || !std::isfinite(*value) || *value < 0.0 || *value > 360.0) return std::nullopt;
  // Folding 360 to 0 keeps results in [0, 360), so north has one value.
  return *value == 360.0 ? 0.0 : *value;
}

// "1046.5" splits into 10 degrees and 46.5 minutes, giving 10.775. "1060" is refused because
// minutes must stay below 60, and a negative value because the sign comes from the hemisphere
// letter.
std::optional<double> parse_ddmm(std::string_view text, double limit) {
  const auto value = parse_decimal(text);
  if (!value || !std::isfinite(*value) || *value < 0.0) return std::nullopt;
  const double degrees = std::trunc(*value / 100.0);
  const double minutes = *value - 100.0 * degrees;
  if (minutes >= 60.0) return std::nullopt;
  const double result = degrees + minutes / 60.0;
  // The limit applies to the combined value: with limit 90, "9000" passes but "9000.6" (90.01)
  // does not.
  if (result > limit) return std::nullopt;
  return result;
}

std::optional<std::pair<double, double>> parse_position(std::string_view lat, std::string_view north_south,
                                                        std::string_view lon, std::string_view east_west) {
  const auto lat_degrees = parse_ddmm(lat, 90.0);
  const auto lat_sign = parse_hemisphere_sign(north_south, 'N', 'S');
  const auto lon_degrees = parse_ddmm(lon, 180.0);
  const auto lon_sign = parse_hemisphere_sign(east_west, 'E', 'W');
  if (!lat_degrees || !lat_sign || !lon_degrees || !lon_sign) return std::nullopt;
  const double latitude = *lat_degrees * *lat_sign;
  const double longitude = *lon_degrees * *lon_sign;
  // Negative zero equals zero, so 0 S, 0 W is refused too. A single zero coordinate remains a
  // valid position.
  if (latitude == 0.0 && longitude == 0.0) return std::nullopt;
  return std::pair{latitude, longitude};
}

}  // namespace pelora::nmea
