/*
 * Formats doubles through std::to_chars, which ignores the locale, and rounds them by scaling to a
 * whole number and back.
 */
#include "core/base/number_text.h"

#include <charconv>
#include <cmath>

namespace pelora {
namespace {

const char* non_finite_text(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-inf" : "inf";
}

}  // namespace

std::string shortest_decimal(double value) {
  if (!std::isfinite(value)) return non_finite_text(value);
  char buf[400];  // room for the longest fixed form (5e-324 has 327 characters)
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string fixed_decimal(double value, int places) {
  if (!std::isfinite(value)) return non_finite_text(value);
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, places);
  // Empty when the text does not fit the buffer: 1e308 with 100 places would need 410 characters.
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

double round_half_away(double value, int places) {
  if (!std::isfinite(value)) return value;
  const double scale = std::pow(10.0, places);
  // For -0.125 at 2 places, -12.5 rounds to -13 and is divided back to -0.13.
  return std::round(value * scale) / scale;
}

}  // namespace pelora
