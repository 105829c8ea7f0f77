/*
 * Turns VDM/VDO sentences into messages, joining those that span several sentences. A
 * single-sentence message is decoded at once and leaves the slots alone; otherwise fragment 1
 * opens or restarts a slot, later ones must follow in order, and the last one triggers decoding
 * and frees the slot.
 */
#include "core/ais/ais_decoder.h"

#include <algorithm>
#include <numeric>

#include "core/ais/six_bit.h"

namespace pelora::ais {
namespace {

AisDecodeResult decode_whole(std::string_view head, std::string_view tail, unsigned fill_bits) {
  AisBits bits;
  if (!bits.append(head) || !bits.append(tail)) return AisFault::too_long;
  // Fill bits pad the end of the whole message, so they can go only after both parts are appended;
  // the count comes from the last fragment.
  if (!bits.drop_fill_bits(fill_bits)) return AisFault::fill_bits;
  return AisComplete{decode_ais_message(bits)};
}

}  // namespace

AisDecodeResult AisDecoder::decode(std::string_view sentence) {
  auto fragment = parse_vdm_fragment(sentence);
  if (!fragment) return fragment.error();
  if (fragment->count == 1) return decode_whole({}, fragment->payload, fragment->fill_bits);
  return fragment->number == 1 ? start_message(*fragment) : continue_message(*fragment);
}

AisDecodeResult AisDecoder::start_message(const VdmFragment& fragment) {
  Slot* slot = find_slot(fragment);
  if (slot == nullptr) {
    slot = &slots_.emplace_back();
    slot->sequence_id = fragment.sequence_id;
    slot->channel = fragment.channel;
  }
  slot->own = fragment.own;
  slot->count = fragment.count;
  slot->next_number = 2;
  slot->payload.assign(fragment.payload);
  return AisPending{};
}

AisDecodeResult AisDecoder::continue_message(const VdmFragment& fragment) {
  Slot* slot = find_slot(fragment);
  if (slot == nullptr) return AisFault::fragment_sequence;
  // With fragments 1, 2, 2 of 3, next_number is 3 when the second 2 arrives, so the slot goes, and
  // the closing 3 then finds no slot and fails as well.
  if (slot->own != fragment.own || slot->count != fragment.count || slot->next_number != fragment.number) {
    // A lost or repeated fragment: the message can no longer be completed.
    drop_slot(*slot);
    return AisFault::fragment_sequence;
  }
  // Tested before appending, so an oversized message is dropped without its slot growing.
  if (slot->payload.size() + fragment.payload.size() > kMaxPayloadChars) {
    drop_slot(*slot);
    return AisFault::too_long;
  }
  if (fragment.number < fragment.count) {
    slot->payload.append(fragment.payload);
    ++slot->next_number;
    return AisPending{};
  }
  // Decoding reads the slot's own payload, so the slot can be dropped only afterwards; it goes
  // even when the result is a fault.
  AisDecodeResult result = decode_whole(slot->payload, fragment.payload, fragment.fill_bits);
  drop_slot(*slot);
  return result;
}

// At most one slot can match, because start_message adds one only when this finds none. The
// pointer holds only until slots_ next changes.
AisDecoder::Slot* AisDecoder::find_slot(const VdmFragment& fragment) {
  const auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& slot) {
    return slot.sequence_id == fragment.sequence_id && slot.channel == fragment.channel;
  });
  return it == slots_.end() ? nullptr : &*it;
}

// `slot` must be an element of slots_, as its index comes from its address. Erasing moves later
// slots down, so callers must not use their pointer afterwards.
void AisDecoder::drop_slot(const Slot& slot) {
  const auto index = static_cast<std::ptrdiff_t>(&slot - slots_.data());
  slots_.erase(slots_.begin() + index);
}

void AisDecoder::reset() { slots_.clear(); }

std::size_t AisDecoder::pending_messages() const { return slots_.size(); }

std::size_t AisDecoder::pending_payload_chars() const {
  return std::accumulate(slots_.begin(), slots_.end(), std::size_t{0},
                         [](std::size_t sum, const Slot& slot) { return sum + slot.payload.size(); });
}

}  // namespace pelora::ais
