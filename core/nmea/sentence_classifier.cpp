/*
 * Sorts a sentence by the last three characters of its address and, for GPS types, decodes it on
 * the spot. classify_sentence looks only at the text before the first comma until a GPS decoder
 * has been chosen; then split_sentence_fields cuts the whole sentence and the decoder turns the
 * fields into a GpsUpdate. Both paths go through fields_text, so they agree on where the address
 * starts and the data ends.
 */
#include "core/nmea/sentence_classifier.h"

#include <algorithm>

namespace pelora::nmea {
namespace {

constexpr std::size_t kAddressLength = 5;

bool is_ascii_alphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string_view fields_text(std::string_view sentence) {
  std::string_view body = sentence.empty() ? sentence : sentence.substr(1);
  const std::size_t star = body.rfind('*');
  return star == std::string_view::npos ? body : body.substr(0, star);
}

using GpsDecoder = GpsUpdate (*)(SentenceFields);

GpsDecoder gps_decoder_for(std::string_view type) {
  if (type == "RMC") return decode_rmc;
  if (type == "GGA") return decode_gga;
  if (type == "GLL") return decode_gll;
  if (type == "VTG") return decode_vtg;
  if (type == "HDT") return decode_hdt;
  if (type == "THS") return decode_ths;
  return nullptr;
}

}  // namespace

// Empty fields are kept, because decoders address fields by position: "$GPHDT,,T*hh" gives
// "GPHDT", "" and "T". Even an empty sentence yields one empty field.
std::vector<std::string_view> split_sentence_fields(std::string_view sentence) {
  const std::string_view text = fields_text(sentence);
  std::vector<std::string_view> fields;
  fields.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1);
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

NmeaEvent classify_sentence(std::string_view sentence) {
  // Only the address decides; AIS sentences (the bulk of the traffic) are therefore
  // classified without splitting their fields.
  const std::string_view text = fields_text(sentence);
  // Without a comma, find returns npos and the whole text is taken as the address.
  const std::string_view address = text.substr(0, text.find(','));
  if (address.size() != kAddressLength || !std::all_of(address.begin(), address.end(), is_ascii_alphanumeric)) {
    return IgnoredSentence{};
  }
  // Skips the two leading address characters, so "GPRMC" and "GNRMC" both become "RMC".
  const std::string_view type = address.substr(2);
  if (type == "VDM") return AisSentence{.own = false};
  if (type == "VDO") return AisSentence{.own = true};
  // AIS types were accepted above with either start character; GPS types need "$". Calling front()
  // requires a non-empty sentence, which the five-character address has already ensured.
  if (sentence.front() != '$') return IgnoredSentence{};
  const GpsDecoder decode = gps_decoder_for(type);
  if (decode == nullptr) return IgnoredSentence{};
  const std::vector<std::string_view> fields = split_sentence_fields(sentence);
  return decode(fields);
}

}  // namespace pelora::nmea
