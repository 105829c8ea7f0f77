// What a link does with the bytes it receives: split them into lines, validate each one,
// decode AIS into vessel updates and GPS into the own vessel's fix, write both to the
// store, and count everything for the link's status.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ais/ais_decoder.h"
#include "core/base/timestamp.h"
#include "core/links/link_shared.h"
#include "core/links/links_context.h"
#include "core/nmea/line_splitter.h"

namespace pelora {

struct BatchCounts {
  std::uint32_t sentences = 0;  // good or missing checksum
  std::uint32_t bad_checksum = 0;
  std::uint32_t ais_messages = 0;
  std::uint32_t gps_fixes = 0;

  bool operator==(const BatchCounts&) const = default;
};

// The own boat's GPS, merged from the sentences that carry each part.
struct OwnVesselFix {
  std::optional<std::pair<double, double>> position;  // latitude, longitude
  std::optional<std::pair<double, SystemTime>> sog;
  std::optional<std::pair<double, SystemTime>> cog;
  std::optional<std::pair<double, SystemTime>> heading;
  std::optional<SystemTime> last_write;
  bool position_waiting = false;
};

// One per worker; fragments of one link never mix with another's.
struct LinkLineState {
  LinkLineState(std::shared_ptr<LinksContext> links_context, std::shared_ptr<LinkShared> shared_link,
                Clock batch_clock = system_now)
      : context(std::move(links_context)), link(std::move(shared_link)), clock(std::move(batch_clock)) {}

  nmea::LineSplitter splitter;
  ais::AisDecoder decoder;
  OwnVesselFix own;
  std::shared_ptr<LinksContext> context;
  std::shared_ptr<LinkShared> link;
  Clock clock;  // read once per batch
};

// One clock reading, one store transaction (each update standing alone inside it) and one
// lock of the link per batch.
BatchCounts process_lines(LinkLineState& state, const std::vector<std::string>& lines);
BatchCounts feed_link_bytes(LinkLineState& state, std::string_view bytes);

// After a lost connection: the half line and half-assembled messages are gone.
void reset_line_state(LinkLineState& state);

}  // namespace pelora
