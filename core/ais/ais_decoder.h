// The AIS decoder's state: one object per intake (each link worker owns one; the text
// import shares one under its lock), so that fragments of one source never mix with
// another's. It reads one VDM/VDO sentence at a time and assembles multi-sentence messages.
//
// Bounded by design, whatever arrives: at most one pending message per (sequence id,
// channel) slot, and no pending message longer than kMaxPayloadChars.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/ais/ais_message.h"
#include "core/ais/vdm_fragment.h"

namespace pelora::ais {

// Sequence ids (none, 0..9) times channels (none, A..Z, a..z, 0..9): the most messages
// that can be pending at once.
inline constexpr std::size_t kMaxPendingMessages = 11 * 63;

// A fragment was kept; the message is not complete yet.
struct AisPending {};
// A whole message arrived; `message` is none for a type the application does not use or
// a message too short for its type.
struct AisComplete {
  std::optional<AisMessage> message;
};
using AisDecodeResult = std::variant<AisComplete, AisPending, AisFault>;

class AisDecoder {
 public:
  AisDecodeResult decode(std::string_view sentence);
  // Forgets every pending fragment (a source reconnected: what was half-received is gone).
  void reset();

  std::size_t pending_messages() const;
  // Armoured characters held across all pending messages.
  std::size_t pending_payload_chars() const;

 private:
  struct Slot {
    char sequence_id = '\0';
    char channel = '\0';
    bool own = false;
    std::uint8_t count = 0;
    std::uint8_t next_number = 0;
    std::string payload;
  };

  AisDecodeResult start_message(const VdmFragment& fragment);
  AisDecodeResult continue_message(const VdmFragment& fragment);
  Slot* find_slot(const VdmFragment& fragment);
  void drop_slot(const Slot& slot);

  // Keyed by (sequence id, channel): a new first fragment replaces the slot's message.
  std::vector<Slot> slots_;
};

}  // namespace pelora::ais
