/*
 * Checks how decoded AIS messages become TargetUpdates, with units scaled, "not available" codes
 * left out and names cleaned. Most tests build a message with the test encoder, pass its sentences
 * through map_ais_sentence and compare the resulting update field by field. Others call the text
 * helpers directly, and the last one reads a file of recorded traffic through validation and
 * classification first. The decoder carries fragments from one call to the next, so the sentences
 * of a message must go through the same one in order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ais_test_encoder.h"
#include "core/ais/ais_mapping.h"
#include "core/nmea/sentence_classifier.h"
#include "core/nmea/sentence_validator.h"

namespace pelora::ais {
namespace {

using namespace std::chrono_literals;
using testing::Motion;
using testing::SentenceOptions;
using testing::to_sentences;

// The 123 ms would reveal a seen_at cut to whole seconds on its way through.
const SystemTime kSeen = SystemTime{} + 1'700'000'000s + 123ms;

// Feeds every sentence of a message and returns the outcome of the last one.
AisOutcome map_message(const testing::BitWriter& message, bool own = false) {
  // A new decoder for each message, so no fragment of an earlier one can interfere.
  AisDecoder decoder;
  AisOutcome outcome = AisPending{};
  // own is used twice: it makes the encoder write VDO sentences, and it is the flag handed to the
  // mapping, which here does not come from the classifier.
  for (const std::string& sentence : to_sentences(message, SentenceOptions{.own = own})) {
    outcome = map_ais_sentence(decoder, sentence, own, kSeen);
  }
  return outcome;
}

// ASSERT macros work only in functions that return void, so a wrong outcome is recorded with
// EXPECT and an empty update returned. The caller's checks then fail too, without reading through
// a null pointer.
TargetUpdate update_of(const AisOutcome& outcome) {
  const auto* update = std::get_if<TargetUpdate>(&outcome);
  EXPECT_NE(update, nullptr) << "outcome index " << outcome.index();
  return update != nullptr ? *update : TargetUpdate{};
}

// The value a coordinate has after a trip through single precision. The mapping widens positions
// from float, so an exact comparison needs the same loss on the expected side.
double single(double degrees) { return static_cast<double>(static_cast<float>(degrees)); }

// Raw AIS units: tenths of a knot, 1/600000 degree, tenths of a degree and whole degrees, so 123
// is 12.3 knots and 2240 is 224.0 degrees. Expected positions are worked out from the raw integers
// again, so the rounding inside raw_degrees does not matter.
const Motion kMotion{.sog = 123,
                     .lon = testing::raw_degrees(106.686666),
                     .lat = testing::raw_degrees(10.775),
                     .cog = 2240,
                     .heading = 215};

TEST(MapAisSentence, ClassAReport) {
  const TargetUpdate update = update_of(map_message(testing::class_a_position(1, 574123456, 7, kMotion)));
  EXPECT_EQ(update.mmsi, 574123456u);
  EXPECT_EQ(update.ship_class, "class_a");
  // Widened from single precision without rounding.
  EXPECT_EQ(update.lat, single(kMotion.lat / 600000.0));
  EXPECT_EQ(update.lon, single(kMotion.lon / 600000.0));
  EXPECT_EQ(update.sog, 12.3);  // not 12.300000190734863
  EXPECT_EQ(update.cog, 224.0);
  EXPECT_EQ(update.heading, 215.0);
  EXPECT_EQ(update.nav_status, "EngagedInFishing");
  // A position report has no name field, so the name is absent and not an empty string. The
  // mapping does not fill in the source device either.
  EXPECT_EQ(update.name, std::nullopt);
  EXPECT_EQ(update.source_device_id, std::nullopt);
  EXPECT_EQ(update.seen_at, kSeen);
  EXPECT_FALSE(update.is_own);
}

// Each field is judged on its own: the missing position here does not take the valid speed and
// course with it. Heading is left to Motion's default, which is its "not available" code.
TEST(MapAisSentence, NotAvailableCodesAreAbsent) {
  const TargetUpdate update = update_of(map_message(testing::class_a_position(
      2, 1, testing::kStatusNa, Motion{.sog = 55, .lon = testing::kLonNa, .lat = testing::kLatNa, .cog = 900})));
  EXPECT_EQ(update.lat, std::nullopt);
  EXPECT_EQ(update.lon, std::nullopt);
  EXPECT_EQ(update.nav_status, std::nullopt);
  EXPECT_EQ(update.heading, std::nullopt);
  EXPECT_EQ(update.sog, 5.5);
  EXPECT_EQ(update.cog, 90.0);

  // Status 0 is a real status and must not be taken for a missing one, while the default speed and
  // course count as absent.
  const TargetUpdate none = update_of(map_message(testing::class_a_position(3, 1, 0, Motion{})));
  EXPECT_EQ(none.sog, std::nullopt);
  EXPECT_EQ(none.cog, std::nullopt);
  EXPECT_EQ(none.nav_status, "UnderWayUsingEngine");
}

// Values right beside the special codes: 1022 is one below 1023 for speed, 510 one below 511 for
// heading, and 3601 one above 3600 for course. Only the exact code may make a field absent. -90
// and -180 have exact single-precision forms, so they are compared without single().
TEST(MapAisSentence, RawValuesAtTheEdges) {
  const TargetUpdate update = update_of(map_message(testing::class_a_position(1, 1, 14,
                                                                              Motion{.sog = 1022,
                                                                                     .lon = testing::raw_degrees(-180),
                                                                                     .lat = testing::raw_degrees(-90),
                                                                                     .cog = 3601,
                                                                                     .heading = 510})));
  EXPECT_EQ(update.sog, 102.2);
  EXPECT_EQ(update.cog, 360.1);  // not a "not available" code: passed on for the page to judge
  EXPECT_EQ(update.heading, 510.0);
  EXPECT_EQ(update.lat, -90.0);
  EXPECT_EQ(update.lon, -180.0);
  EXPECT_EQ(update.nav_status, "AisSartIsActive");
}

// Codes 0 to 14 index the table directly, so the order of the texts matters as much as their
// spelling. Code 15 is "not available" and has no text.
TEST(MapAisSentence, NavStatusTexts) {
  const char* expected[] = {"UnderWayUsingEngine",  "AtAnchor",       "NotUnderCommand", "RestrictedManouverability",
                            "ConstrainedByDraught", "Moored",         "Aground",         "EngagedInFishing",
                            "UnderWaySailing",      "ReservedForHSC", "ReservedForWIG",  "Reserved01",
                            "Reserved02",           "Reserved03",     "AisSartIsActive"};
  for (std::uint8_t code = 0; code < 15; ++code) EXPECT_EQ(nav_status_text(code), expected[code]);
  EXPECT_EQ(nav_status_text(15), std::nullopt);
}

// The first half gives no update at all, not one with part of the fields. The completed one has
// the name without its padding and no position, as type 5 does not carry the vessel's own.
TEST(MapAisSentence, TwoSentenceStaticDataIsPendingThenNamed) {
  AisDecoder decoder;
  const auto sentences = to_sentences(testing::static_and_voyage(351759000, "EVER DIADEM"));
  ASSERT_EQ(sentences.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<AisPending>(map_ais_sentence(decoder, sentences[0], false, kSeen)));
  const TargetUpdate update = update_of(map_ais_sentence(decoder, sentences[1], false, kSeen));
  EXPECT_EQ(update.name, "EVER DIADEM");
  EXPECT_EQ(update.ship_class, "class_a");
  EXPECT_EQ(update.lat, std::nullopt);
  EXPECT_EQ(update.sog, std::nullopt);
}

// Covers types 18 and 19 and both halves of 24. None of them carries a navigational status. The
// two halves of type 24 are mapped separately: part A gives a name, while part B still gives an
// update, with the MMSI and class but no name.
TEST(MapAisSentence, ClassBFamilies) {
  const TargetUpdate standard = update_of(map_message(testing::class_b_position(338087471, kMotion)));
  EXPECT_EQ(standard.ship_class, "class_b");
  EXPECT_EQ(standard.sog, 12.3);
  EXPECT_EQ(standard.cog, 224.0);
  EXPECT_EQ(standard.heading, 215.0);
  EXPECT_EQ(standard.lat, single(kMotion.lat / 600000.0));
  EXPECT_EQ(standard.nav_status, std::nullopt);
  EXPECT_EQ(standard.name, std::nullopt);

  const TargetUpdate extended = update_of(map_message(testing::extended_class_b(367059850, kMotion, "CAPT.J.RIMES")));
  EXPECT_EQ(extended.ship_class, "class_b");
  EXPECT_EQ(extended.name, "CAPT.J.RIMES");
  EXPECT_EQ(extended.lon, single(kMotion.lon / 600000.0));

  const TargetUpdate part_a = update_of(map_message(testing::static_data_a(271041815, "PROGUY")));
  EXPECT_EQ(part_a.ship_class, "class_b");
  EXPECT_EQ(part_a.name, "PROGUY");
  EXPECT_EQ(part_a.lat, std::nullopt);

  const TargetUpdate part_b = update_of(map_message(testing::static_data_b(271041815)));
  EXPECT_EQ(part_b.ship_class, "class_b");
  EXPECT_EQ(part_b.mmsi, 271041815u);
  EXPECT_EQ(part_b.name, std::nullopt);
}

TEST(MapAisSentence, VdoIsTheOwnVessel) {
  const TargetUpdate update = update_of(map_message(testing::class_a_position(1, 574000001, 0, kMotion), true));
  EXPECT_TRUE(update.is_own);
}

// A readable message of an unused type is ignored, which must stay distinct from an error: only a
// sentence that cannot be read counts as a fault.
TEST(MapAisSentence, OtherTypesAreIgnoredAndFaultsAreErrors) {
  EXPECT_TRUE(std::holds_alternative<AisIgnored>(map_message(testing::base_station(3669702))));
  EXPECT_TRUE(std::holds_alternative<AisIgnored>(map_message(testing::aid_to_navigation(123456789, "BUOY"))));

  AisDecoder decoder;
  const std::string good = to_sentences(testing::class_a_position(1, 1, 0, kMotion))[0];
  // Replaces the two checksum digits with 00, or with 01 when they already are 00, so the result
  // is wrong whatever the right checksum is.
  const std::string wrong = good.substr(0, good.size() - 2) + (good.ends_with("00") ? "01" : "00");
  // Three characters are the "*" and both digits.
  const std::string missing = good.substr(0, good.size() - 3);
  for (const std::string& sentence : {wrong, missing}) {
    const AisOutcome outcome = map_ais_sentence(decoder, sentence, false, kSeen);
    ASSERT_TRUE(std::holds_alternative<AisError>(outcome)) << sentence;
    EXPECT_EQ(std::get<AisError>(outcome).fault, AisFault::checksum);
  }
}

// An empty optional means that nothing is left after trimming, which the mapping passes on as no
// name.
struct NameCase {
  const char* raw;
  std::optional<std::string> cleaned;
};

// The order is blanks, then "@", then blanks again, at the ends only. "  @@ SEA @@  " becomes "@@
// SEA @@", then " SEA ", then "SEA"; without the second trim of blanks the inner ones would stay.
// An "@" between letters is kept.
TEST(CleanAisText, TrimsBlanksAndPadding) {
  const NameCase cases[] = {
      {"@@@@@@@@@@@@@@@@@@@@", std::nullopt},
      {"  SEA STAR@@@@", "SEA STAR"},
      {"@@SEA@@STAR@@", "SEA@@STAR"},
      {"@ @SEA@ @", "@SEA@"},  // blanks end the removal of "@"; the second trim takes the blanks
      {"  @@ SEA @@  ", "SEA"},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  // The input is quoted in the message because many of the cases differ only in blanks.
  for (const NameCase& c : cases) EXPECT_EQ(clean_ais_text(c.raw), c.cleaned) << '"' << c.raw << '"';
  // Through the decoder: the six-bit text of a 24 A report.
  EXPECT_EQ(update_of(map_message(testing::static_data_a(1, "@@@@@@@@@@@@@@@@@@@@"))).name, std::nullopt);
  EXPECT_EQ(update_of(map_message(testing::static_data_a(1, "  SEA STAR@@@@"))).name, "SEA STAR");
  EXPECT_EQ(update_of(map_message(testing::static_data_a(1, "@@SEA@@STAR@@"))).name, "SEA@@STAR");
}

// Real receiver traffic with decodes checked by other decoders in its comments.
TEST(MapAisSentence, SampleFromRealReceivers) {
  std::ifstream file(PELORA_TEST_DATA "/real_receivers.aivdm");
  ASSERT_TRUE(file) << "missing " PELORA_TEST_DATA "/real_receivers.aivdm";
  AisDecoder decoder;
  std::map<std::uint32_t, TargetUpdate> last_by_mmsi;
  std::map<std::uint32_t, int> updates_by_mmsi;
  std::size_t updates = 0, errors = 0;
  std::string line;
  while (std::getline(file, line)) {
    if (line.starts_with('#')) continue;
    const auto validated = nmea::validate_sentence(line);
    // Lines that fail validation, like those that are not AIS below, are passed over and do not
    // count as errors; that counter is for faults found by the AIS decoder.
    if (!validated) continue;
    const auto event = nmea::classify_sentence(validated->sentence);
    const auto* ais = std::get_if<nmea::AisSentence>(&event);
    if (ais == nullptr) continue;
    // Here the own flag comes from the classifier. One decoder serves the whole file, so fragments
    // on separate lines can meet.
    const AisOutcome outcome = map_ais_sentence(decoder, validated->sentence, ais->own, kSeen);
    if (const auto* update = std::get_if<TargetUpdate>(&outcome)) {
      ++updates;
      // Later reports overwrite earlier ones, so the values checked below belong to the last
      // update of each MMSI, with no merging of fields.
      last_by_mmsi[update->mmsi] = *update;
      ++updates_by_mmsi[update->mmsi];
    }
    if (std::holds_alternative<AisError>(outcome)) ++errors;
  }
  // Lower bounds and not exact counts, so lines can be added to the data file. They also catch a
  // loop that skips everything.
  EXPECT_GT(updates, 10u);
  EXPECT_GT(errors, 0u);  // receiver extras after the checksum, literal "\x0d\x0a" text

  constexpr double kDegrees = 2e-5;  // single precision at up to 180 degrees
  // at throws for an MMSI that gave no update, which fails the test at once instead of checking an
  // empty update.
  const TargetUpdate& type1 = last_by_mmsi.at(371798000);
  EXPECT_EQ(type1.ship_class, "class_a");
  EXPECT_EQ(type1.nav_status, "UnderWayUsingEngine");
  EXPECT_EQ(type1.sog, 12.3);
  EXPECT_EQ(type1.cog, 224.0);
  EXPECT_EQ(type1.heading, 215.0);
  EXPECT_NEAR(*type1.lon, -123.395383333, kDegrees);
  EXPECT_NEAR(*type1.lat, 48.38163333333, kDegrees);

  const TargetUpdate& no_heading = last_by_mmsi.at(440348000);
  // A vessel lying still reports 0.0, which is a value; its heading, by contrast, is truly absent.
  EXPECT_EQ(no_heading.sog, 0.0);
  EXPECT_EQ(no_heading.cog, 93.4);
  EXPECT_EQ(no_heading.heading, std::nullopt);
  EXPECT_NEAR(*no_heading.lon, -70.7582, kDegrees);
  EXPECT_NEAR(*no_heading.lat, 43.08015, kDegrees);

  EXPECT_EQ(last_by_mmsi.at(563808000).nav_status, "Moored");
  EXPECT_EQ(last_by_mmsi.at(351759000).name, "EVER DIADEM");

  const TargetUpdate& type18 = last_by_mmsi.at(338087471);
  EXPECT_EQ(type18.ship_class, "class_b");
  EXPECT_EQ(type18.sog, 0.1);
  EXPECT_EQ(type18.cog, 79.6);
  EXPECT_EQ(type18.heading, std::nullopt);
  EXPECT_NEAR(*type18.lon, -74.07213166666666, kDegrees);
  EXPECT_NEAR(*type18.lat, 40.68454, kDegrees);

  const TargetUpdate& type19 = last_by_mmsi.at(367059850);
  EXPECT_EQ(type19.name, "CAPT.J.RIMES");
  EXPECT_EQ(type19.sog, 8.7);
  EXPECT_EQ(type19.cog, 335.9);
  EXPECT_NEAR(*type19.lon, -88.8103916667, kDegrees);

  EXPECT_EQ(last_by_mmsi.at(271041815).ship_class, "class_b");
  // The index operator makes a zero entry for an unknown MMSI, so a missing vessel shows as 0
  // against 2. A count of 1 would mean that one of the two lengths was refused.
  EXPECT_EQ(updates_by_mmsi[244740981], 2);      // the same class A report at 163 and 168 bits
  EXPECT_FALSE(last_by_mmsi.contains(3669702));  // base station: ignored
}

}  // namespace
}  // namespace pelora::ais
