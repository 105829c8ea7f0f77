// The ITU-R M.1371 messages the application uses, read from a complete message's bits.
// Fields that carry the standard's "not available" codes come back absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/ais/six_bit.h"

namespace pelora::ais {

enum class AisMessageKind {
  class_a_position,   // types 1, 2, 3
  static_and_voyage,  // type 5
  class_b_position,   // type 18
  extended_class_b,   // type 19
  static_data_a,      // type 24 part A: the name
  static_data_b,      // type 24 part B: the other static fields
};

struct AisMessage {
  AisMessageKind kind = AisMessageKind::class_a_position;
  std::uint8_t type = 0;
  std::uint32_t mmsi = 0;
  // Single precision, as AIS receivers' decoders commonly deliver them.
  std::optional<float> lat;  // degrees; raw / 600000
  std::optional<float> lon;
  std::optional<float> sog;                // knots; raw / 10
  std::optional<float> cog;                // degrees; raw / 10
  std::optional<std::uint16_t> heading;    // whole degrees
  std::optional<std::uint8_t> nav_status;  // 0..14
  std::optional<std::string> name;         // six-bit text as sent, "@" padding included
};

// The message in `bits`, or none for a type that is not used or a message too short for
// its type.
std::optional<AisMessage> decode_ais_message(const AisBits& bits);

}  // namespace pelora::ais
