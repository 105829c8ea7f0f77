// The six GPS sentences that tell where the own boat is and where it is heading. Dates
// and times inside them are not used: the caller stamps every update with its receive time.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace pelora::nmea {

enum class GpsSentenceKind { rmc, gga, gll, vtg, hdt, ths };

struct GpsUpdate {
  std::optional<std::pair<double, double>> position;  // latitude, longitude; north and east positive
  std::optional<double> sog;                          // knots, 0..250
  std::optional<double> cog;                          // degrees true, [0, 360)
  std::optional<double> heading;                      // degrees true, [0, 360)
  GpsSentenceKind kind = GpsSentenceKind::rmc;
};

// Each decoder takes the sentence's fields (field 0 is the address) and always yields an
// update of its kind; a refused sentence (no fix, invalid mode) yields one without values.
using SentenceFields = std::span<const std::string_view>;

GpsUpdate decode_rmc(SentenceFields fields);
GpsUpdate decode_gga(SentenceFields fields);
GpsUpdate decode_gll(SentenceFields fields);
GpsUpdate decode_vtg(SentenceFields fields);
GpsUpdate decode_hdt(SentenceFields fields);
GpsUpdate decode_ths(SentenceFields fields);

}  // namespace pelora::nmea
