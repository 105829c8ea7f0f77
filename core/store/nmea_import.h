// Pasted NMEA text into the vessel history: what the AIS tab's import box sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ais/ais_decoder.h"
#include "core/base/result.h"
#include "core/base/timestamp.h"
#include "core/store/ais_store.h"

namespace pelora {

inline constexpr std::size_t kMaxNmeaImportBytes = 2000000;
inline constexpr const char* kNmeaImportTooLarge = "NMEA text is larger than 2 MB";

struct NmeaImportResult {
  std::uint32_t lines = 0;           // non-empty lines read
  std::uint32_t decoded = 0;         // AIS messages written to the store
  std::uint32_t samples_stored = 0;  // of those, the ones that became track samples
  std::uint32_t ignored = 0;         // not NMEA, not AIS, unusable or refused AIS
};

// Every line is stamped with the time `now` gives when it is read, so a pasted log adds
// each vessel's latest state and one track sample, not its old track. A store failure
// ends the import with its text; what was written before it stays. Multi-sentence
// messages may span imports: `decoder` keeps their first parts.
Result<NmeaImportResult> import_nmea_text(const AisStore& store, ais::AisDecoder& decoder, std::string_view text,
                                          const Clock& now);

}  // namespace pelora
