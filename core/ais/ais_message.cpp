/*
 * Reads the used fields of an AIS message from fixed bit positions. The first six bits pick a
 * reader, which checks the length before touching any field, fills the common header and then adds
 * motion, status or name as its type has them. Types 18 and 19 share one motion layout.
 */
#include "core/ais/ais_message.h"

namespace pelora::ais {
namespace {

// "Not available" codes of the standard.
constexpr std::int32_t kLatNotAvailable = 91 * 600000;
// In units of 1/600000 degree this is 108,600,000, which still fits the signed 28-bit field; the
// latitude code, 54,600,000, fits 27 bits.
constexpr std::int32_t kLonNotAvailable = 181 * 600000;
// Compared with the raw value before scaling: 1022 still reads as 102.2 knots, while 1023 leaves
// the speed absent.
constexpr std::uint32_t kSogNotAvailable = 1023;
constexpr std::uint32_t kCogNotAvailable = 3600;
constexpr std::uint32_t kHeadingNotAvailable = 511;
constexpr std::uint32_t kStatusNotDefined = 15;

// Twenty characters of six bits take 120 bits, so a name at bit 40 ends exactly at the 160 bits
// required of part A.
constexpr std::size_t kNameChars = 20;

// Shortest lengths accepted per type: the standard's, except where real transponders are
// seen sending less while every field used here is complete. Class A reports fill one
// 168-bit slot, but 163-bit ones occur; message 5 is 424 bits, 420 occur; 24 A is 160 bits.
constexpr std::size_t kClassAPositionBits = 163;
constexpr std::size_t kClassBPositionBits = 168;
constexpr std::size_t kStaticVoyageBits = 420;
constexpr std::size_t kExtendedClassBBits = 312;
constexpr std::size_t kStaticDataABits = 160;
constexpr std::size_t kStaticDataBBits = 168;

// Where the motion fields of a position report start.
struct MotionLayout {
  std::size_t sog;
  std::size_t lon;
  std::size_t lat;
  std::size_t cog;
  std::size_t heading;
};
// The fields from longitude on adjoin: 61 + 28 = 89, 89 + 27 = 116, 116 + 12 = 128. Class B has
// the same spacing, 4 bits earlier.
constexpr MotionLayout kClassALayout{50, 61, 89, 116, 128};
constexpr MotionLayout kClassBLayout{46, 57, 85, 112, 124};

// Does no length check of its own: callers must first make sure the bits reach the end of the
// heading, bit 137 for class A and 133 for class B.
void read_motion(const AisBits& bits, const MotionLayout& at, AisMessage& message) {
  if (const std::uint32_t sog = bits.unsigned_at(at.sog, 10); sog != kSogNotAvailable) {
    message.sog = static_cast<float>(sog) / 10.0f;
  }
  if (const std::int32_t lon = bits.signed_at(at.lon, 28); lon != kLonNotAvailable) {
    // Divided as a double and narrowed once; a raw value can have more digits than a float holds.
    // For example, 63,000,000 gives 105 degrees.
    message.lon = static_cast<float>(lon / 600000.0);
  }
  if (const std::int32_t lat = bits.signed_at(at.lat, 27); lat != kLatNotAvailable) {
    message.lat = static_cast<float>(lat / 600000.0);
  }
  if (const std::uint32_t cog = bits.unsigned_at(at.cog, 12); cog != kCogNotAvailable) {
    message.cog = static_cast<float>(cog) / 10.0f;
  }
  if (const std::uint32_t heading = bits.unsigned_at(at.heading, 9); heading != kHeadingNotAvailable) {
    message.heading = static_cast<std::uint16_t>(heading);
  }
}

AisMessage header(const AisBits& bits, AisMessageKind kind) {
  AisMessage message;
  message.kind = kind;
  message.type = static_cast<std::uint8_t>(bits.unsigned_at(0, 6));
  // Bits 6 and 7, between the type and the MMSI, are skipped; the MMSI fills bits 8 to 37.
  message.mmsi = bits.unsigned_at(8, 30);
  return message;
}

std::optional<AisMessage> class_a_position(const AisBits& bits) {
  if (bits.size() < kClassAPositionBits) return std::nullopt;
  AisMessage message = header(bits, AisMessageKind::class_a_position);
  if (const std::uint32_t status = bits.unsigned_at(38, 4); status != kStatusNotDefined) {
    message.nav_status = static_cast<std::uint8_t>(status);
  }
  read_motion(bits, kClassALayout, message);
  return message;
}

// Carries no position, so the motion fields stay absent. The name covers bits 112 to 231, well
// inside the accepted 420.
std::optional<AisMessage> static_and_voyage(const AisBits& bits) {
  if (bits.size() < kStaticVoyageBits) return std::nullopt;
  AisMessage message = header(bits, AisMessageKind::static_and_voyage);
  message.name = bits.text_at(112, kNameChars);
  return message;
}

std::optional<AisMessage> class_b_position(const AisBits& bits) {
  if (bits.size() < kClassBPositionBits) return std::nullopt;
  AisMessage message = header(bits, AisMessageKind::class_b_position);
  read_motion(bits, kClassBLayout, message);
  return message;
}

std::optional<AisMessage> extended_class_b(const AisBits& bits) {
  if (bits.size() < kExtendedClassBBits) return std::nullopt;
  AisMessage message = header(bits, AisMessageKind::extended_class_b);
  read_motion(bits, kClassBLayout, message);
  // The name ends at bit 263, after the motion fields and within the 312 bits checked above.
  message.name = bits.text_at(143, kNameChars);
  return message;
}

std::optional<AisMessage> static_data(const AisBits& bits) {
  // The part number sits in bits 38 and 39, so 40 bits are needed before the part, and with it the
  // real minimum length, is known.
  if (bits.size() < 40) return std::nullopt;
  switch (bits.unsigned_at(38, 2)) {
    case 0: {
      if (bits.size() < kStaticDataABits) return std::nullopt;
      AisMessage message = header(bits, AisMessageKind::static_data_a);
      message.name = bits.text_at(40, kNameChars);
      return message;
    }
    case 1:
      if (bits.size() < kStaticDataBBits) return std::nullopt;
      // Part B yields only the header, but its kind still tells the mapping that the vessel is
      // class B.
      return header(bits, AisMessageKind::static_data_b);
    default:  // parts 2 and 3 are not defined
      return std::nullopt;
  }
}

}  // namespace

std::optional<AisMessage> decode_ais_message(const AisBits& bits) {
  // The type itself takes six bits, so anything shorter, an empty message included, has no type to
  // read.
  if (bits.size() < 6) return std::nullopt;
  switch (bits.unsigned_at(0, 6)) {
    case 1:
    case 2:
    case 3:
      return class_a_position(bits);
    case 5:
      return static_and_voyage(bits);
    case 18:
      return class_b_position(bits);
    case 19:
      return extended_class_b(bits);
    case 24:
      return static_data(bits);
    default:
      return std::nullopt;
  }
}

}  // namespace pelora::ais
