/*
 * Checks one sentence in stages and returns its fields, or the first fault met. The checksum comes
 * before any splitting; then the body is cut at commas, and address, numbering, payload and fill
 * bits are checked in that order. The payload is not copied, so the caller's text must outlive the
 * fragment.
 */
#include "core/ais/vdm_fragment.h"

#include <array>
#include <optional>

#include "core/ais/six_bit.h"
#include "core/nmea/sentence_validator.h"

namespace pelora::ais {
namespace {

constexpr std::size_t kFieldCount = 7;

bool is_alphanumeric(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::optional<std::uint8_t> single_digit(std::string_view field, char low, char high) {
  if (field.size() != 1 || field[0] < low || field[0] > high) return std::nullopt;
  return static_cast<std::uint8_t>(field[0] - '0');
}

// An empty field or one character accepted by `allowed`; '\0' stands for empty.
template <typename Predicate>
std::optional<char> optional_char(std::string_view field, Predicate allowed) {
  if (field.empty()) return '\0';
  if (field.size() == 1 && allowed(field[0])) return field[0];
  return std::nullopt;
}

}  // namespace

Result<VdmFragment, AisFault> parse_vdm_fragment(std::string_view sentence) {
  if (sentence.empty() || (sentence.front() != '!' && sentence.front() != '$')) return Failure{AisFault::framing};
  if (nmea::sentence_checksum(sentence) != nmea::ChecksumState::valid) return Failure{AisFault::checksum};

  // With the last '*' at index 20, the body is the 19 characters at indexes 1 to 19.
  std::string_view body = sentence.substr(1, sentence.rfind('*') - 1);
  std::array<std::string_view, kFieldCount> fields;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const std::size_t comma = body.find(',');
    const bool last = i + 1 == kFieldCount;
    // Requires exactly six commas: with fewer, the search fails before the last field; with more,
    // it still finds one there.
    if (last != (comma == std::string_view::npos)) return Failure{AisFault::framing};
    fields[i] = body.substr(0, comma);
    if (!last) body.remove_prefix(comma + 1);
  }

  const std::string_view address = fields[0];
  if (address.size() != 5 || !is_alphanumeric(address[0]) || !is_alphanumeric(address[1])) {
    return Failure{AisFault::framing};
  }
  const std::string_view type = address.substr(2);
  if (type != "VDM" && type != "VDO") return Failure{AisFault::framing};

  const auto count = single_digit(fields[1], '1', '9');
  const auto number = single_digit(fields[2], '1', '9');
  const auto sequence_id = optional_char(fields[3], [](char c) { return c >= '0' && c <= '9'; });
  const auto channel = optional_char(fields[4], is_alphanumeric);
  // An empty sequence id or channel passes, because an optional holding '\0' still counts as
  // present. The presence tests come before `*number > *count`, which dereferences both.
  if (!count || !number || *number > *count || !sequence_id || !channel) return Failure{AisFault::framing};

  const std::string_view payload = fields[5];
  // Tested before the armour, so an over-long payload is refused without scanning its characters.
  if (payload.size() > kMaxPayloadChars) return Failure{AisFault::too_long};
  if (payload.empty() || !is_armoured(payload)) return Failure{AisFault::armour};
  const auto fill_bits = single_digit(fields[6], '0', '5');
  if (!fill_bits) return Failure{AisFault::fill_bits};

  return VdmFragment{
      .own = type == "VDO",
      .count = *count,
      .number = *number,
      .sequence_id = *sequence_id,
      .channel = *channel,
      .payload = payload,
      .fill_bits = *fill_bits,
  };
}

}  // namespace pelora::ais
