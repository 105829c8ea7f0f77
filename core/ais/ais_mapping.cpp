/*
 * Converts decoded AIS messages into the form the vessel store takes. A sentence goes through the
 * decoder first; a fault, a pending fragment or an unused message ends there, and the rest become
 * a TargetUpdate with widened numbers, cleaned text and a ship class derived from the message
 * kind.
 */
#include "core/ais/ais_mapping.h"

#include <array>
#include <cmath>

#include "core/base/unicode_text.h"

namespace pelora::ais {
namespace {

// The texts stored in the vessel history and read by the page; their spelling is part of
// the stored data ("Manouverability" included).
constexpr std::array<std::string_view, 15> kNavStatusTexts = {
    "UnderWayUsingEngine",  "AtAnchor",       "NotUnderCommand", "RestrictedManouverability",
    "ConstrainedByDraught", "Moored",         "Aground",         "EngagedInFishing",
    "UnderWaySailing",      "ReservedForHSC", "ReservedForWIG",  "Reserved01",
    "Reserved02",           "Reserved03",     "AisSartIsActive",
};

// Single-precision noise such as 12.300000190734863 goes; the tenth the radio sent stays.
std::optional<double> one_decimal(std::optional<float> value) {
  if (!value) return std::nullopt;
  // 12.3 held as a float widens to 12.300000190734863; times 10 and rounded that is 123, and
  // divided by 10 it is the double nearest 12.3.
  return std::round(static_cast<double>(*value) * 10.0) / 10.0;
}

// Used for positions, which keep their full single precision: rounding to a tenth of a degree
// would shift a latitude by up to 3 nautical miles.
std::optional<double> widened(std::optional<float> value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}

// Both parts of the static data report count as class B. The return after the switch serves only
// values outside the enum.
std::string_view ship_class_of(AisMessageKind kind) {
  switch (kind) {
    case AisMessageKind::class_a_position:
    case AisMessageKind::static_and_voyage:
      return "class_a";
    case AisMessageKind::class_b_position:
    case AisMessageKind::extended_class_b:
    case AisMessageKind::static_data_a:
    case AisMessageKind::static_data_b:
      return "class_b";
  }
  return "unknown";
}

// Only the ends are trimmed, and an "@" inside the text stays. The result is a view into the
// caller's text.
std::string_view trim_at_signs(std::string_view text) {
  while (text.starts_with('@')) text.remove_prefix(1);
  while (text.ends_with('@')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string_view> nav_status_text(std::uint8_t code) {
  // The code is the index into the table, so its order must not change; 14 is the last valid one.
  if (code >= kNavStatusTexts.size()) return std::nullopt;
  return kNavStatusTexts[code];
}

std::optional<std::string> clean_ais_text(std::string_view text) {
  // "VESSEL 1  @@@ " loses its last space, then the "@" signs, then the spaces they had hidden,
  // leaving "VESSEL 1". Text of padding alone gives none.
  const std::string_view cleaned = trim_white_space(trim_at_signs(trim_white_space(text)));
  if (cleaned.empty()) return std::nullopt;
  return std::string(cleaned);
}

// Values absent from the message are not replaced by zeros, so the store can tell "not sent" from
// 0.
TargetUpdate target_update_from(const AisMessage& message, bool own, SystemTime seen_at) {
  TargetUpdate update;
  update.ship_class = ship_class_of(message.kind);
  update.seen_at = seen_at;
  update.mmsi = message.mmsi;
  update.is_own = own;
  update.lat = widened(message.lat);
  update.lon = widened(message.lon);
  update.cog = one_decimal(message.cog);
  update.sog = one_decimal(message.sog);
  if (message.heading) update.heading = static_cast<double>(*message.heading);
  if (message.nav_status) {
    if (const auto text = nav_status_text(*message.nav_status)) update.nav_status = std::string(*text);
  }
  if (message.name) update.name = clean_ais_text(*message.name);
  return update;
}

AisOutcome map_ais_sentence(AisDecoder& decoder, std::string_view sentence, bool own, SystemTime seen_at) {
  AisDecodeResult result = decoder.decode(sentence);
  if (const auto* fault = std::get_if<AisFault>(&result)) return AisError{*fault};
  if (std::holds_alternative<AisPending>(result)) return AisPending{};
  // std::get throws for any other alternative, so the fault and pending checks must come first.
  // For a message in several sentences, `own` and `seen_at` are those of the sentence that
  // completed it.
  const auto& complete = std::get<AisComplete>(result);
  if (!complete.message) return AisIgnored{};
  return target_update_from(*complete.message, own, seen_at);
}

}  // namespace pelora::ais
