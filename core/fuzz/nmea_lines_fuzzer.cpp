// Arbitrary bytes in arbitrary chunks through the line splitter, every line through the
// validator and the classifier. Checks the splitter's bounds and the decoders' ranges.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/nmea/line_splitter.h"
#include "core/nmea/sentence_classifier.h"
#include "core/nmea/sentence_validator.h"
#include "fuzz_check.h"

using namespace pelora::nmea;

namespace {

// Compares addresses, not text, so a view into an equal copy would fail. An empty part at the very
// end of `whole` still counts as within.
bool within(std::string_view part, std::string_view whole) {
  return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

void check_course(const std::optional<double>& degrees) {
  // 360.0 fails because it is the same direction as 0.0, while 359.9 passes. NaN fails too, as
  // both comparisons are then false.
  if (degrees) FUZZ_CHECK(*degrees >= 0.0 && *degrees < 360.0);
}

void check_gps(const GpsUpdate& update) {
  if (update.position) {
    const auto [lat, lon] = *update.position;
    FUZZ_CHECK(std::isfinite(lat) && std::fabs(lat) <= 90.0);
    FUZZ_CHECK(std::isfinite(lon) && std::fabs(lon) <= 180.0);
    // Only the exact pair is refused: latitude 0.0 with longitude 12.5 passes. Negative zero
    // compares equal to zero, so its sign makes no difference.
    FUZZ_CHECK(!(lat == 0.0 && lon == 0.0));
  }
  if (update.sog) FUZZ_CHECK(std::isfinite(*update.sog) && !(*update.sog < 0.0) && *update.sog <= 250.0);
  check_course(update.cog);
  check_course(update.heading);
}

void check_line(std::string_view line) {
  const auto validated = validate_sentence(line);
  if (!validated) return;
  const std::string_view sentence = validated->sentence;
  // The sentence is a view into the line, so it must not outlive the line's buffer.
  FUZZ_CHECK(within(sentence, line));
  FUZZ_CHECK(sentence.size() >= 6);
  FUZZ_CHECK(sentence.front() == '!' || sentence.front() == '$');
  // The state is computed afresh from the returned sentence, so trimming must not change the
  // verdict. Bad checksums also go on to the classifier here, whereas `process_lines` skips them.
  FUZZ_CHECK(validated->checksum == sentence_checksum(sentence));
  const NmeaEvent event = classify_sentence(sentence);
  if (const auto* gps = std::get_if<GpsUpdate>(&event)) check_gps(*gps);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  LineSplitter splitter;
  // Both totals outlive the chunks, as the splitter does: a line may start in one chunk and end in
  // a later one.
  std::uint64_t fed = 0;
  std::uint64_t dropped = 0;
  while (input.remaining_bytes() > 0) {
    const std::string chunk = input.ConsumeRandomLengthString(4096);
    fed += chunk.size();
    for (const std::string& line : split_lines(splitter, chunk)) {
      FUZZ_CHECK(!line.empty() && line.size() <= kMaxLineLength);
      // Bytes from 0x80 up fail either way: a signed char makes them negative, an unsigned one
      // puts them above 0x7E.
      for (const char c : line) FUZZ_CHECK(c >= 0x20 && c <= 0x7E);
      check_line(line);
    }
    FUZZ_CHECK(splitter.partial_line().size() <= kMaxLineLength);
    FUZZ_CHECK(splitter.dropped_bytes() >= dropped && splitter.dropped_bytes() <= fed);
    dropped = splitter.dropped_bytes();
  }
  // The import path validates pasted text without the splitter: any bytes, any length.
  check_line(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
