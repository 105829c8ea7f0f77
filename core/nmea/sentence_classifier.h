// Decides what a validated sentence is for: AIS data for the AIS decoder, one of the six
// GPS sentences about the own boat (decoded here), or something the application ignores.
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "core/nmea/gps_sentence.h"

namespace pelora::nmea {

struct AisSentence {
  bool own = false;  // VDO: the own vessel's transponder; VDM: other vessels
};
struct IgnoredSentence {};

using NmeaEvent = std::variant<AisSentence, GpsUpdate, IgnoredSentence>;

// `sentence` starts with its start character (the text of a ValidatedSentence); the
// checksum verdict is the caller's business.
NmeaEvent classify_sentence(std::string_view sentence);

// The comma-separated fields after the start character, without "*" and what follows the
// last "*". Field 0 is the address. Views into `sentence`.
std::vector<std::string_view> split_sentence_fields(std::string_view sentence);

}  // namespace pelora::nmea
