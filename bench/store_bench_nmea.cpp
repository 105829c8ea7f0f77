/*
 * Generates NMEA text of an exact size by numbering messages from step 0 and joining their
 * sentences until the next would not fit. Vessel, message kind, channel and motion all follow from
 * the step alone, so the same size gives the same message sequence on each run.
 */
#include "store_bench_nmea.h"

#include <cstdint>
#include <vector>

#include "ais_test_encoder.h"

namespace pelora::bench {
namespace {

namespace enc = ais::testing;

// Starts just past the 100,000 numbers of the full bench fleet, which end at 574099999, so the two
// sets of vessels do not overlap.
constexpr std::uint32_t kFirstMmsi = 574100000;
constexpr std::uint32_t kVessels = 1000;

enc::Motion motion_of(std::uint32_t vessel, std::size_t step) {
  // The position drifts with the step: vessel 919 at step 1 is at 9 + 3.676 + 0.00001 = 12.67601
  // north.
  const double lat = 9.0 + vessel * 0.004 + step * 0.00001;
  const double lon = 105.0 + vessel * 0.003 + step * 0.00001;
  return enc::Motion{static_cast<std::uint32_t>(20 + vessel % 120), enc::raw_degrees(lon), enc::raw_degrees(lat),
                     static_cast<std::uint32_t>((vessel * 37 + step) % 3600), (vessel * 7) % 360};
}

// The sentences of one message, in the rotation a receiver hears them.
std::vector<std::string> next_message(std::size_t step) {
  // 7919 shares no factor with 1000, so 1000 steps in a row visit each vessel once: 0, 919, 838
  // and so on. As 1000 is a multiple of 40, a vessel meets the same case below on every round.
  const std::uint32_t vessel = static_cast<std::uint32_t>((step * 7919) % kVessels);
  const std::uint32_t mmsi = kFirstMmsi + vessel;
  const auto motion = motion_of(vessel, step);
  enc::SentenceOptions options;
  options.channel = step % 2 == 0 ? 'A' : 'B';
  switch (step % 20) {
    case 14:
    case 15:
    case 16:
      return enc::to_sentences(enc::class_b_position(mmsi, motion), options);
    case 17:
      options.sequence_id = static_cast<char>('0' + step % 10);
      return enc::to_sentences(enc::static_and_voyage(mmsi, "VESSEL " + std::to_string(vessel)), options);
    case 18:
      return enc::to_sentences(
          step % 40 == 18 ? enc::static_data_a(mmsi, "BOAT " + std::to_string(vessel)) : enc::static_data_b(mmsi),
          options);
    case 19:
      if (step % 40 == 19) return enc::to_sentences(enc::base_station(3574000 + vessel % 10), options);
      return {enc::with_checksum("GPRMC,083559.00,A,1046.5000,N,10641.2000,E,8.5,45.0,010124,,,A", '$')};
    default:
      return enc::to_sentences(enc::class_a_position(1 + step % 3, mmsi, 0, motion), options);
  }
}

}  // namespace

std::string receiver_log(std::size_t bytes) {
  std::string log;
  log.reserve(bytes);
  for (std::size_t step = 0;; ++step) {
    for (const auto& sentence : next_message(step)) {
      // The 2 counts the line ending. Checking before appending keeps the log within `bytes`,
      // though a message of several sentences may be cut between them.
      if (log.size() + sentence.size() + 2 > bytes) {
        log.resize(bytes, ' ');  // white space at the end reads as no line at all
        return log;
      }
      log += sentence;
      log += "\r\n";
    }
  }
}

}  // namespace pelora::bench
