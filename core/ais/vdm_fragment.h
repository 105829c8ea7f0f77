// One VDM/VDO sentence read as a fragment of an AIS message:
// "!AIVDM,<count>,<number>,<sequence id>,<channel>,<payload>,<fill bits>*hh".
#pragma once

#include <cstdint>
#include <string_view>

#include "core/base/result.h"

namespace pelora::ais {

// Why the decoder refused a sentence.
enum class AisFault {
  checksum,           // "*hh" missing, malformed or not matching
  framing,            // address, field count, fragment count or number, sequence id or channel
  armour,             // a payload character outside the six-bit armour, or an empty payload
  fill_bits,          // fill bits not a single digit 0..5
  fragment_sequence,  // a later fragment without the earlier ones of its message
  too_long,           // the message would exceed kMaxPayloadChars
};

struct VdmFragment {
  bool own = false;            // VDO rather than VDM
  std::uint8_t count = 1;      // 1..9
  std::uint8_t number = 1;     // 1..count
  char sequence_id = '\0';     // '0'..'9', or '\0' when the field is empty
  char channel = '\0';         // one letter or digit, or '\0' when the field is empty
  std::string_view payload;    // armoured, not empty, at most kMaxPayloadChars
  std::uint8_t fill_bits = 0;  // 0..5
};

// `sentence` starts with "!" or "$" and ends with its checksum; the result views into it.
Result<VdmFragment, AisFault> parse_vdm_fragment(std::string_view sentence);

}  // namespace pelora::ais
