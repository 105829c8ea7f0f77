// Turns one received line into an NMEA sentence with a checksum verdict, or nothing
// when the line is not a sentence. Works on views of the line; allocates nothing.
#pragma once

#include <optional>
#include <string_view>

namespace pelora::nmea {

enum class ChecksumState {
  valid,    // "*" and two hexadecimal digits that match
  missing,  // no "*" in the sentence
  bad,      // the text after the last "*" is not two hexadecimal digits, or they do not match
};

struct ValidatedSentence {
  // From the start character "!" or "$" to the end, TAG blocks and surrounding white
  // space removed; at least 6 bytes. A view into the line: it lives as long as the line.
  std::string_view sentence;
  ChecksumState checksum = ChecksumState::missing;
};

std::optional<ValidatedSentence> validate_sentence(std::string_view line);

// The verdict for a sentence that starts with its start character.
ChecksumState sentence_checksum(std::string_view sentence);

}  // namespace pelora::nmea
