/*
 * Assembles AIS messages bit by bit and wraps them in NMEA sentences. Each message function starts
 * from header() and chains put calls in the order of transmission, so the order and widths of
 * those calls are the message layout. to_sentences() then has payload() pack the bits into six-bit
 * characters, cuts these into fragments and gives each a checksum. Values are not checked on the
 * way: one too wide for its field silently loses its high bits.
 */
#include "ais_test_encoder.h"

#include <cmath>
#include <cstdio>

namespace pelora::ais::testing {

// A degree is 60 minutes of 10000 units, so 10.5 becomes 6300000. Rounding matters because a plain
// cast would drop a unit whenever the product falls just below a whole number.
std::int32_t raw_degrees(double degrees) { return static_cast<std::int32_t>(std::lround(degrees * 600000.0)); }

// Writes the highest bit first: put(5, 4) appends 0, 1, 0, 1. The width may be 0, which adds
// nothing, and must not exceed 32, as a longer shift is undefined.
BitWriter& BitWriter::put(std::uint32_t value, unsigned width) {
  for (unsigned i = width; i-- > 0;) bits_.push_back(((value >> i) & 1u) != 0);
  return *this;
}

BitWriter& BitWriter::put_signed(std::int32_t value, unsigned width) {
  // Keeps the low bits of the two's complement form: -1 in 28 bits becomes 0x0FFFFFFF. Width 32
  // has its own case because shifting 1u by 32 is undefined, while 0u - 1u gives the full mask.
  return put(static_cast<std::uint32_t>(value) & ((width == 32 ? 0u : (1u << width)) - 1u), width);
}

BitWriter& BitWriter::put_text(std::string_view text, std::size_t chars) {
  for (std::size_t i = 0; i < chars; ++i) {
    const char c = i < text.size() ? text[i] : '@';
    unsigned value = 0;
    // "@" to "_" become 0 to 31, so "A" is 1, and space to "?" keep their codes, so "0" is 48.
    // Lower-case letters fall outside both ranges. Text longer than the field is cut.
    if (c >= 64 && c <= 95) {
      value = static_cast<unsigned>(c - 64);
    } else if (c >= 32 && c <= 63) {
      value = static_cast<unsigned>(c);
    } else {
      value = static_cast<unsigned>('?');
    }
    put(value, 6);
  }
  return *this;
}

BitWriter& BitWriter::truncate(std::size_t bits) {
  // Only ever shortens; a larger size leaves the message as it is, without padding.
  if (bits < bits_.size()) bits_.resize(bits);
  return *this;
}

BitWriter::Payload BitWriter::payload() const {
  Payload result;
  // Rounds up to whole characters: 424 bits need 71, which hold 426, so 2 fill bits are reported.
  // The loop reads the missing bits as 0.
  const std::size_t chars = (bits_.size() + 5) / 6;
  result.fill_bits = static_cast<unsigned>(chars * 6 - bits_.size());
  for (std::size_t c = 0; c < chars; ++c) {
    unsigned value = 0;
    for (std::size_t b = 0; b < 6; ++b) {
      const std::size_t at = c * 6 + b;
      value = (value << 1) | ((at < bits_.size() && bits_[at]) ? 1u : 0u);
    }
    // Values 0 to 39 map to "0" to "W" and 40 to 63 to "`" to "w"; the eight codes between are
    // skipped.
    result.armoured.push_back(static_cast<char>(value < 40 ? value + 48 : value + 56));
  }
  return result;
}

namespace {

// The 38 bits that open each message here: type, repeat indicator, MMSI.
BitWriter header(std::uint32_t type, std::uint32_t mmsi) {
  BitWriter w;
  w.put(type, 6).put(0, 2).put(mmsi, 30);
  return w;
}

// Types 18 and 19 share these 101 bits right after the header; what follows differs, so each
// caller adds its own rest.
void put_motion_class_b(BitWriter& w, const Motion& m) {
  w.put(0, 8)  // reserved
      .put(m.sog, 10)
      .put(0, 1)  // accuracy
      .put_signed(m.lon, 28)
      .put_signed(m.lat, 27)
      .put(m.cog, 12)
      .put(m.heading, 9)
      .put(60, 6);  // time stamp: not available
}

// Ship type 70 (cargo), the antenna's distances to bow, stern, port and starboard, and a
// GPS position fix.
void put_type_and_dimensions(BitWriter& w, std::uint32_t bow, std::uint32_t stern, std::uint32_t port,
                             std::uint32_t starboard) {
  w.put(70, 8).put(bow, 9).put(stern, 9).put(port, 6).put(starboard, 6).put(1, 4);
}

}  // namespace

// The type changes only the header, so one layout serves the position reports 1, 2 and 3.
BitWriter class_a_position(std::uint8_t type, std::uint32_t mmsi, std::uint32_t status, const Motion& m) {
  BitWriter w = header(type, mmsi);
  w.put(status, 4)
      .put(0x80, 8)  // rate of turn: not available
      .put(m.sog, 10)
      .put(1, 1)  // position accuracy
      .put_signed(m.lon, 28)
      .put_signed(m.lat, 27)
      .put(m.cog, 12)
      .put(m.heading, 9)
      .put(33, 6)        // time stamp second
      .put(0, 2)         // manoeuvre indicator
      .put(0, 3)         // spare
      .put(0, 1)         // RAIM
      .put(0x4000, 19);  // radio status
  return w;              // 168 bits
}

BitWriter static_and_voyage(std::uint32_t mmsi, std::string_view name) {
  BitWriter w = header(5, mmsi);
  w.put(0, 2)                // AIS version
      .put(9134270, 30)      // IMO number
      .put_text("3FOF8", 7)  // call sign
      .put_text(name, 20);   // vessel name
  put_type_and_dimensions(w, 225, 70, 1, 31);
  w.put(5, 4)                    // ETA month
      .put(15, 5)                // ETA day
      .put(14, 5)                // ETA hour
      .put(0, 6)                 // ETA minute
      .put(122, 8)               // draught
      .put_text("NEW YORK", 20)  // destination
      .put(0, 1)                 // DTE
      .put(0, 1);                // spare
  return w;                      // 424 bits
}

BitWriter class_b_position(std::uint32_t mmsi, const Motion& m) {
  BitWriter w = header(18, mmsi);
  put_motion_class_b(w, m);
  // Regional bits, then the unit, display, DSC, band, message 22, assigned-mode and RAIM
  // flags, then the radio status.
  w.put(0, 2).put(1, 1).put(0, 1).put(1, 1).put(1, 1).put(0, 1).put(0, 1).put(0, 1).put(1, 1).put(393222, 19);
  return w;  // 168 bits
}

BitWriter extended_class_b(std::uint32_t mmsi, const Motion& m, std::string_view name) {
  BitWriter w = header(19, mmsi);
  put_motion_class_b(w, m);
  w.put(0, 4)               // regional
      .put_text(name, 20);  // vessel name
  put_type_and_dimensions(w, 5, 21, 4, 4);
  w.put(0, 1)      // RAIM
      .put(0, 1)   // DTE
      .put(0, 1)   // assigned mode
      .put(0, 4);  // spare
  return w;        // 312 bits
}

BitWriter static_data_a(std::uint32_t mmsi, std::string_view name) {
  BitWriter w = header(24, mmsi);
  // Type 24 comes in two parts with the same header. The two bits after it tell them apart: 0
  // here, 1 in static_data_b().
  w.put(0, 2).put_text(name, 20);
  return w;  // 160 bits
}

BitWriter static_data_b(std::uint32_t mmsi) {
  BitWriter w = header(24, mmsi);
  w.put(1, 2)
      .put(60, 8)
      .put_text("1D00014", 7)
      .put_text("TC6163", 7)
      .put(0, 9)
      .put(15, 9)
      .put(0, 6)
      .put(5, 6)
      .put(0, 6);
  return w;  // 168 bits
}

BitWriter base_station(std::uint32_t mmsi) {
  BitWriter w = header(4, mmsi);
  // The UTC time 2007-05-14 19:57:39, year first. The position after it is already in raw units,
  // longitude before latitude: -45811417 / 600000 is about -76.35 degrees.
  w.put(2007, 14).put(5, 4).put(14, 5).put(19, 5).put(57, 6).put(39, 6).put(1, 1);
  w.put_signed(-45811417, 28).put_signed(22130260, 27).put(7, 4).put(0, 10).put(0, 1).put(67039, 19);
  return w;  // 168 bits
}

BitWriter aid_to_navigation(std::uint32_t mmsi, std::string_view name) {
  BitWriter w = header(21, mmsi);
  w.put(20, 5).put_text(name, 20).put(0, 1).put_signed(-73619155, 28).put_signed(28752371, 27);
  w.put(5, 9).put(5, 9).put(5, 6).put(5, 6).put(1, 4).put(50, 6).put(0, 1).put(165, 8).put(0, 1).put(0, 1).put(0, 1);
  w.put(0, 1);
  return w;  // 272 bits
}

std::string with_checksum(std::string_view body, char start) {
  unsigned sum = 0;
  // The sum covers only the body, without the start character and "*": "AB" gives 0x41 ^ 0x42 =
  // 03. Going through unsigned char keeps it to two hex digits even for bytes above 127.
  for (const char c : body) sum ^= static_cast<unsigned char>(c);
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", sum);
  return std::string(1, start) + std::string(body) + "*" + hex;
}

std::vector<std::string> to_sentences(const BitWriter& message, const SentenceOptions& options) {
  const BitWriter::Payload payload = message.payload();
  const std::size_t per = options.max_payload_chars;
  // Rounds up, so 71 characters at 60 each make two sentences of 60 and 11. An empty payload still
  // gives one sentence. max_payload_chars must not be 0, as it is the divisor.
  const std::size_t count = payload.armoured.empty() ? 1 : (payload.armoured.size() + per - 1) / per;
  char sequence_id = options.sequence_id;
  // Fragments need a common id to be joined again, so one is filled in when the caller set none.
  if (count > 1 && sequence_id == '\0') sequence_id = '1';
  std::vector<std::string> sentences;
  for (std::size_t i = 0; i < count; ++i) {
    const bool last = i + 1 == count;
    std::string body = options.own ? "AIVDO," : "AIVDM,";
    body += std::to_string(count) + "," + std::to_string(i + 1) + ",";
    if (sequence_id != '\0') body += sequence_id;
    body += ",";
    if (options.channel != '\0') body += options.channel;
    body += "," + payload.armoured.substr(i * per, per) + ",";
    // Fragments are cut between whole characters, so only the last one can carry fill bits.
    body += std::to_string(last ? payload.fill_bits : 0);
    sentences.push_back(with_checksum(body));
  }
  return sentences;
}

}  // namespace pelora::ais::testing
