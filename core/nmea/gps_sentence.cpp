#include "core/nmea/gps_sentence.h"

#include <cmath>

#include "core/base/unicode_text.h"
#include "core/nmea/nmea_number.h"

namespace pelora::nmea {
namespace {

constexpr double kKilometresPerNauticalMile = 1.852;

GpsUpdate empty_update(GpsSentenceKind kind) {
  GpsUpdate update;
  update.kind = kind;
  return update;
}

// A field beyond the end of the list reads as empty; every field is read trimmed.
std::string_view field(SentenceFields fields, std::size_t index) {
  return index < fields.size() ? trim_white_space(fields[index]) : std::string_view{};
}

bool flag_is(SentenceFields fields, std::size_t index, std::string_view letter) {
  return field(fields, index) == letter;
}

std::optional<std::pair<double, double>> position_from(SentenceFields fields, std::size_t first) {
  return parse_position(field(fields, first), field(fields, first + 1), field(fields, first + 2),
                        field(fields, first + 3));
}

// VTG with unit letters: true course, T, magnetic course, M, knots, N, km/h, K, mode.
GpsUpdate decode_vtg_with_units(SentenceFields fields) {
  GpsUpdate update = empty_update(GpsSentenceKind::vtg);
  if (fields.size() >= 10 && flag_is(fields, 9, "N")) return update;
  update.cog = parse_course(field(fields, 1));
  update.sog = parse_speed(field(fields, 5));
  if (!update.sog) {
    const auto kmh = parse_decimal(field(fields, 7));
    // The km/h figure itself is held to the speed limit before conversion.
    if (kmh && passes_speed_check(*kmh)) update.sog = *kmh / kKilometresPerNauticalMile;
  }
  return update;
}

bool vtg_has_unit_letters(SentenceFields fields) {
  return (fields.size() >= 3 && flag_is(fields, 2, "T")) || (fields.size() >= 5 && flag_is(fields, 4, "M")) ||
         (fields.size() >= 7 && flag_is(fields, 6, "N"));
}

}  // namespace

GpsUpdate decode_rmc(SentenceFields fields) {
  GpsUpdate update = empty_update(GpsSentenceKind::rmc);
  if (fields.size() < 3 || !flag_is(fields, 2, "A")) return update;
  if (fields.size() >= 13 && flag_is(fields, 12, "N")) return update;
  update.position = position_from(fields, 3);
  // Speed and course of a sentence without a usable position are not trusted either.
  if (update.position) {
    update.sog = parse_speed(field(fields, 7));
    update.cog = parse_course(field(fields, 8));
  }
  return update;
}

GpsUpdate decode_gga(SentenceFields fields) {
  GpsUpdate update = empty_update(GpsSentenceKind::gga);
  if (fields.size() < 7) return update;
  const auto quality = parse_u8(field(fields, 6));
  if (quality && *quality > 0) update.position = position_from(fields, 2);
  return update;
}

GpsUpdate decode_gll(SentenceFields fields) {
  GpsUpdate update = empty_update(GpsSentenceKind::gll);
  if (fields.size() < 7 || !flag_is(fields, 6, "A")) return update;
  if (fields.size() >= 8 && flag_is(fields, 7, "N")) return update;
  update.position = position_from(fields, 1);
  return update;
}

GpsUpdate decode_vtg(SentenceFields fields) {
  if (vtg_has_unit_letters(fields)) return decode_vtg_with_units(fields);
  // The old layout without letters: true course, magnetic course, knots, km/h.
  GpsUpdate update = empty_update(GpsSentenceKind::vtg);
  update.cog = parse_course(field(fields, 1));
  update.sog = parse_speed(field(fields, 3));
  return update;
}

GpsUpdate decode_hdt(SentenceFields fields) {
  GpsUpdate update = empty_update(GpsSentenceKind::hdt);
  update.heading = parse_course(field(fields, 1));
  return update;
}

GpsUpdate decode_ths(SentenceFields fields) {
  GpsUpdate update = empty_update(GpsSentenceKind::ths);
  if (fields.size() >= 3 && flag_is(fields, 2, "V")) return update;
  update.heading = parse_course(field(fields, 1));
  return update;
}

}  // namespace pelora::nmea
