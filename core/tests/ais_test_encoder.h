// A small AIS encoder for tests: message fields in the radio's raw units → bits →
// armoured payload → VDM/VDO sentences with checksums, split into fragments. Tests state
// their inputs as fields instead of opaque payload strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelora::ais::testing {

// Raw "not available" codes.
inline constexpr std::int32_t kLatNa = 91 * 600000;
inline constexpr std::int32_t kLonNa = 181 * 600000;
inline constexpr std::uint32_t kSogNa = 1023;
inline constexpr std::uint32_t kCogNa = 3600;
inline constexpr std::uint32_t kHeadingNa = 511;
inline constexpr std::uint32_t kStatusNa = 15;

// Degrees to the raw 1/10000 minute the radio sends.
std::int32_t raw_degrees(double degrees);

class BitWriter {
 public:
  BitWriter& put(std::uint32_t value, unsigned width);
  BitWriter& put_signed(std::int32_t value, unsigned width);
  // `chars` six-bit characters, padded with "@"; characters outside the six-bit set become "?".
  BitWriter& put_text(std::string_view text, std::size_t chars);
  std::size_t size() const { return bits_.size(); }
  // Cuts to `bits` (for messages that arrive short).
  BitWriter& truncate(std::size_t bits);

  struct Payload {
    std::string armoured;
    unsigned fill_bits = 0;
  };
  Payload payload() const;

 private:
  std::vector<bool> bits_;
};

struct Motion {
  std::uint32_t sog = kSogNa;  // 1/10 knot
  std::int32_t lon = kLonNa;   // 1/10000 minute
  std::int32_t lat = kLatNa;
  std::uint32_t cog = kCogNa;  // 1/10 degree
  std::uint32_t heading = kHeadingNa;
};

BitWriter class_a_position(std::uint8_t type, std::uint32_t mmsi, std::uint32_t status, const Motion& motion);
BitWriter static_and_voyage(std::uint32_t mmsi, std::string_view name);
BitWriter class_b_position(std::uint32_t mmsi, const Motion& motion);
BitWriter extended_class_b(std::uint32_t mmsi, const Motion& motion, std::string_view name);
BitWriter static_data_a(std::uint32_t mmsi, std::string_view name);
BitWriter static_data_b(std::uint32_t mmsi);
BitWriter base_station(std::uint32_t mmsi);
BitWriter aid_to_navigation(std::uint32_t mmsi, std::string_view name);

struct SentenceOptions {
  bool own = false;  // VDO
  char channel = 'A';
  char sequence_id = '\0';  // '\0' writes an empty field; multi-fragment messages default to '1'
  std::size_t max_payload_chars = 60;
};

// The message as one or more sentences, each with its "*hh".
std::vector<std::string> to_sentences(const BitWriter& message, const SentenceOptions& options = {});

// "!" + body + "*hh" with the right checksum for `body`.
std::string with_checksum(std::string_view body, char start = '!');

}  // namespace pelora::ais::testing
