/*
 * Packs armoured characters into a byte array, six bits each, and reads fields back from arbitrary
 * bit positions. Appending and dropping fill bits both move bits_ and keep every bit from there on
 * zero, which append relies on because it ORs new bits in. The signed and text readers go through
 * unsigned_at.
 */
#include "core/ais/six_bit.h"

#include <algorithm>

namespace pelora::ais {

int armour_value(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 48 && u <= 87) return u - 48;
  if (u >= 96 && u <= 119) return u - 56;
  return -1;
}

bool is_armoured(std::string_view payload) {
  return std::all_of(payload.begin(), payload.end(), [](char c) { return armour_value(c) >= 0; });
}

bool AisBits::append(std::string_view payload) {
  // Everything is checked before the loop, so a refused payload leaves no partial bits behind.
  if (payload.size() > kMaxPayloadChars - bits_ / 6 || !is_armoured(payload)) return false;
  for (const char c : payload) {
    const auto value = static_cast<unsigned>(armour_value(c));
    const std::size_t byte = bits_ >> 3;
    const unsigned offset = bits_ & 7;
    // The six bits start `offset` bits into `byte` and may run into the next one.
    const unsigned window = value << (10 - offset);
    // With offset 4 and value 63 the window is 0xFC0: 0x0F goes into this byte and 0xC0 into the
    // next.
    bytes_[byte] = static_cast<std::uint8_t>(bytes_[byte] | (window >> 8));
    bytes_[byte + 1] = static_cast<std::uint8_t>(bytes_[byte + 1] | (window & 0xFF));
    bits_ += 6;
  }
  return true;
}

bool AisBits::drop_fill_bits(unsigned count) {
  if (count > bits_) return false;
  bits_ -= count;
  // Clear the dropped bits so that a later append never ORs into stale ones.
  for (std::size_t bit = bits_; bit < bits_ + count; ++bit) {
    bytes_[bit >> 3] = static_cast<std::uint8_t>(bytes_[bit >> 3] & ~(0x80u >> (bit & 7)));
  }
  return true;
}

std::uint32_t AisBits::unsigned_at(std::size_t start, unsigned width) const {
  const std::size_t byte = start >> 3;
  std::uint64_t window = 0;
  for (std::size_t i = 0; i < 8; ++i) window = (window << 8) | bytes_[std::min(byte + i, bytes_.size() - 1)];
  const unsigned offset = start & 7;
  // The left shift discards the bits before `start`. A width of 0 would shift by 64, which is
  // undefined.
  return static_cast<std::uint32_t>((window << offset) >> (64 - width));
}

std::int32_t AisBits::signed_at(std::size_t start, unsigned width) const {
  const std::uint32_t raw = unsigned_at(start, width);
  const std::uint32_t sign = 1u << (width - 1);
  // For width 8, raw 0xFF gives 0x7F - 0x80 = -1.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(raw ^ sign) - static_cast<std::int64_t>(sign));
}

std::string AisBits::text_at(std::size_t start, std::size_t chars) const {
  std::string text(chars, ' ');
  for (std::size_t i = 0; i < chars; ++i) {
    const unsigned value = unsigned_at(start + 6 * i, 6);
    text[i] = static_cast<char>(value < 32 ? value + 64 : value);
  }
  return text;
}

}  // namespace pelora::ais
