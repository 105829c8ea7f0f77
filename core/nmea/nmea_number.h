// Number reading for NMEA fields. Independent of the process locale: the GTK start-up
// sets LC_NUMERIC from the environment, and in vi_VN the decimal point is ",", which
// would make strtod-style readers fail every "1046.5000" silently.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace pelora::nmea {

// A decimal floating-point number: optional sign ("+" or "-"), digits with an optional
// fraction, optional exponent, nothing else. Empty or unreadable text is no number.
std::optional<double> parse_decimal(std::string_view text);

// An optional "+" and decimal digits, at most 255.
std::optional<std::uint8_t> parse_u8(std::string_view text);

// A speed in knots: finite, not negative (negative zero passes), at most 250.
std::optional<double> parse_speed(std::string_view text);
bool passes_speed_check(double knots);

// A course or heading in degrees: finite, 0 to 360 inclusive; exactly 360 reads as 0.
std::optional<double> parse_course(std::string_view text);

// Degrees and minutes packed as dddmm.mmmm, read as decimal degrees not above `limit`.
std::optional<double> parse_ddmm(std::string_view text, double limit);

// Latitude (limit 90, "N" or "S") and longitude (limit 180, "E" or "W") as signed degrees.
// Exactly 0, 0 is what receivers without a fix send, so it is no position.
std::optional<std::pair<double, double>> parse_position(std::string_view lat, std::string_view north_south,
                                                        std::string_view lon, std::string_view east_west);

}  // namespace pelora::nmea
