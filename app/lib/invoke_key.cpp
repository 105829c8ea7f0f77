/*
 * Turns bytes from the platform's random source into a text key; when the source fails, its error
 * is passed on and no key is made.
 */
#include "app/lib/invoke_key.h"

#include <array>

#include "platform/random_source.h"

namespace pelora {

Result<std::string> z85_encode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % 4 != 0) return fail("Z85 input must be a multiple of 4 bytes long");
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    // Five digits are enough, as 85^5 exceeds 2^32. Division yields the lowest digit first, so
    // they are filled from the back: 86 becomes 0, 0, 0, 1, 1.
    std::array<char, 5> digits{};
    for (int d = 4; d >= 0; --d) {
      digits[static_cast<std::size_t>(d)] = kZ85Alphabet[value % 85];
      value /= 85;
    }
    out.append(digits.data(), digits.size());
  }
  return out;
}

Result<std::string> generate_invoke_key() {
  std::array<std::uint8_t, kInvokeKeyBytes> bytes{};
  if (auto filled = platform::fill_random(bytes); !filled) return fail(std::move(filled).error());
  return z85_encode(bytes);
}

}  // namespace pelora
