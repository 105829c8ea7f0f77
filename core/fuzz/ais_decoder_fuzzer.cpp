// Lines of arbitrary text through one AIS decoder, as a link worker feeds it. Lines
// without a "*" get their correct checksum appended, so that the fuzzer reaches framing,
// armour, assembly and message decoding instead of stopping at the checksum.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/ais/ais_mapping.h"
#include "fuzz_check.h"

using namespace pelora;
using namespace pelora::ais;

namespace {

std::string with_checksum(std::string_view line) {
  std::string sentence(line);
  if (line.size() < 2 || line.find('*') != std::string_view::npos) return sentence;
  unsigned sum = 0;
  for (const char c : line.substr(1)) sum ^= static_cast<unsigned char>(c);
  static constexpr char kHex[] = "0123456789ABCDEF";
  sentence += '*';
  sentence += kHex[sum >> 4];
  sentence += kHex[sum & 15];
  return sentence;
}

void check_update(const TargetUpdate& update) {
  FUZZ_CHECK(update.ship_class == "class_a" || update.ship_class == "class_b");
  // The widest raw values the fields can carry.
  if (update.lat) FUZZ_CHECK(std::fabs(*update.lat) <= 224.0);
  if (update.lon) FUZZ_CHECK(std::fabs(*update.lon) <= 224.0);
  if (update.sog) FUZZ_CHECK(*update.sog >= 0.0 && *update.sog <= 102.2);
  if (update.cog) FUZZ_CHECK(*update.cog >= 0.0 && *update.cog <= 409.5);
  if (update.heading) FUZZ_CHECK(*update.heading >= 0.0 && *update.heading <= 510.0);
  if (update.name) {
    // Cleaning trims blanks last, so "A@ @" keeps its inner "@": only blanks are sure to be gone.
    FUZZ_CHECK(!update.name->empty() && update.name->size() <= 20);
    FUZZ_CHECK(update.name->front() != ' ' && update.name->back() != ' ');
  }
  FUZZ_CHECK(!update.source_device_id.has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  AisDecoder decoder;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string sentence = with_checksum(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

    const bool own = sentence.find("VDO") != std::string::npos;
    const AisOutcome outcome = map_ais_sentence(decoder, sentence, own, SystemTime{});
    if (const auto* update = std::get_if<TargetUpdate>(&outcome)) {
      check_update(*update);
      FUZZ_CHECK(update->is_own == own);
    }
    FUZZ_CHECK(decoder.pending_messages() <= kMaxPendingMessages);
    FUZZ_CHECK(decoder.pending_payload_chars() <= decoder.pending_messages() * kMaxPayloadChars);
  }
  return 0;
}
