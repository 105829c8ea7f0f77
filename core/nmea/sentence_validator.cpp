/*
 * Strips white space and TAG blocks from a line, checks the start character and length, then
 * attaches a checksum verdict. A missing or bad checksum does not reject the line:
 * validate_sentence still returns the sentence, and the caller must look at the verdict.
 */
#include "core/nmea/sentence_validator.h"

#include <cstdint>

#include "core/base/unicode_text.h"

namespace pelora::nmea {
namespace {

// Room for the start character and a five-character address.
constexpr std::size_t kMinSentenceLength = 6;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

ChecksumState sentence_checksum(std::string_view sentence) {
  if (sentence.empty()) return ChecksumState::missing;
  const std::string_view body = sentence.substr(1);
  const std::size_t star = body.rfind('*');
  if (star == std::string_view::npos) return ChecksumState::missing;
  const std::string_view digits = body.substr(star + 1);
  // Exactly two characters must follow the last star, so trailing white space has to be trimmed
  // before this call.
  if (digits.size() != 2) return ChecksumState::bad;
  const int high = hex_value(digits[0]);
  const int low = hex_value(digits[1]);
  if (high < 0 || low < 0) return ChecksumState::bad;
  std::uint8_t sum = 0;
  // The sum is the XOR of the characters between the start character and the last star, both
  // excluded. Digits "4B" stand for 4 * 16 + 11 = 75.
  for (const char c : body.substr(0, star)) sum ^= static_cast<std::uint8_t>(c);
  return sum == high * 16 + low ? ChecksumState::valid : ChecksumState::bad;
}

std::optional<ValidatedSentence> validate_sentence(std::string_view line) {
  std::string_view text = trim_white_space(line);
  // NMEA 4.10 TAG blocks ("\s:station,c:time*hh\") may precede the sentence; their
  // content is not used.
  while (text.starts_with('\\')) {
    // The search starts at 1 to skip the opening backslash. Several blocks in a row are removed
    // one by one; an unclosed block refuses the line.
    const std::size_t close = text.find('\\', 1);
    if (close == std::string_view::npos) return std::nullopt;
    text = trim_white_space_start(text.substr(close + 1));
  }
  if (text.empty() || (text.front() != '!' && text.front() != '$')) return std::nullopt;
  if (text.size() < kMinSentenceLength) return std::nullopt;
  return ValidatedSentence{text, sentence_checksum(text)};
}

}  // namespace pelora::nmea
