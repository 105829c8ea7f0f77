// Turns one AIS sentence into what the vessel store needs: a TargetUpdate for the five
// message families the application uses, or one of three outcomes without an update.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/ais/ais_decoder.h"
#include "core/ais/target_update.h"
#include "core/base/timestamp.h"

namespace pelora::ais {

// A complete message of a kind that is not used.
struct AisIgnored {};
// The decoder refused the sentence: framing, checksum, armour, fill bits, fragment order.
struct AisError {
  AisFault fault = AisFault::framing;
};
using AisOutcome = std::variant<TargetUpdate, AisIgnored, AisPending, AisError>;

// `sentence` runs from its start character (TAG blocks already removed); `own` is true for
// VDO; `seen_at` is the caller's receive time. The update's source device is left for the
// caller.
AisOutcome map_ais_sentence(AisDecoder& decoder, std::string_view sentence, bool own, SystemTime seen_at);

// The update for one decoded message (what map_ais_sentence does after decoding).
TargetUpdate target_update_from(const AisMessage& message, bool own, SystemTime seen_at);

// AIS pads text with "@": trims white space, removes "@" at both ends, trims again; an
// empty result is no text.
std::optional<std::string> clean_ais_text(std::string_view text);

// The navigation status text of codes 0..14; none for 15 (not defined) and above.
std::optional<std::string_view> nav_status_text(std::uint8_t code);

}  // namespace pelora::ais
