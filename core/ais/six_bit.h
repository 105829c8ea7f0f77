// The armour of AIS payloads: every character of a VDM/VDO payload carries six bits of
// the message; the message bits are read back as unsigned, signed and six-bit text fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelora::ais {

// The largest message this decoder assembles, in armoured characters. The largest
// message the radio standard allows (five slots, 1008 bits) needs 168.
inline constexpr std::size_t kMaxPayloadChars = 1024;

// The six-bit value of an armour character ("0".."W" and "`".."w"), or -1.
int armour_value(char c);
bool is_armoured(std::string_view payload);

// The bits of one whole message, most significant bit first.
class AisBits {
 public:
  // Appends the six bits of each character. The payload must be armoured and fit in
  // kMaxPayloadChars together with what is already held; false (and nothing appended) if not.
  bool append(std::string_view payload);
  // Drops the fill bits that pad the last character; false when there are fewer bits.
  bool drop_fill_bits(unsigned count);

  std::size_t size() const { return bits_; }
  // Reads `width` (1..32) bits from `start`; the caller checks that they lie within size().
  std::uint32_t unsigned_at(std::size_t start, unsigned width) const;
  std::int32_t signed_at(std::size_t start, unsigned width) const;
  // `chars` six-bit characters: 0..31 are "@".."_", 32..63 are " ".."?".
  std::string text_at(std::size_t start, std::size_t chars) const;

 private:
  static constexpr std::size_t kBytes = kMaxPayloadChars * 6 / 8;
  // Eight spare zero bytes let every read take a whole 64-bit window.
  std::array<std::uint8_t, kBytes + 8> bytes_{};
  std::size_t bits_ = 0;
};

}  // namespace pelora::ais
