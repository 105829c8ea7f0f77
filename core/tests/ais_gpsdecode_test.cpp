// Differential test against gpsd's gpsdecode: both decoders read the same generated
// traffic, and every field the application keeps must agree.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ais_test_encoder.h"
#include "core/ais/ais_mapping.h"
#include "core/base/json_text.h"
#include "core/nmea/sentence_classifier.h"
#include "core/nmea/sentence_validator.h"

namespace pelora::ais {
namespace {

namespace fs = std::filesystem;
using testing::BitWriter;
using testing::Motion;
using testing::SentenceOptions;

// A directory of its own for one run; the random number keeps test processes running at the same
// time out of each other's files.
class Sandbox {
 public:
  Sandbox() : path_(fs::temp_directory_path() / ("pelora-gpsdecode-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path_);
  }
  ~Sandbox() {
    // With an error_code remove_all reports a failure instead of throwing, and an exception
    // leaving a destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Traffic with every field the application keeps, "not available" codes and edge values
// mixed in, multi-sentence messages on channels A and B interleaved.
class TrafficGenerator {
 public:
  // A fixed seed repeats the same traffic from run to run, so a failing record can be found again.
  // Another standard library or compiler may draw differently, as the distribution and the order
  // in which arguments are evaluated are left to them.
  explicit TrafficGenerator(std::uint32_t seed) : random_(seed) {}

  // Nine kinds with equal odds. The MMSI range fits the 30 bits of its field.
  BitWriter next_message() {
    const std::uint32_t mmsi = pick(100000000, 799999999);
    switch (pick(0, 8)) {
      case 0:
        return testing::class_a_position(1, mmsi, pick(0, 15), motion());
      case 1:
        return testing::class_a_position(2, mmsi, pick(0, 15), motion());
      case 2:  // some transponders send class A reports a few bits short
        // 163 bits is the shortest class A report the decoder uses; 168 leaves the report whole.
        return testing::class_a_position(3, mmsi, pick(0, 15), motion()).truncate(pick(163, 168));
      case 3:
        return testing::static_and_voyage(mmsi, name());
      case 4:
        return testing::class_b_position(mmsi, motion());
      case 5:
        return testing::extended_class_b(mmsi, motion(), name());
      case 6:
        return testing::static_data_a(mmsi, name());
      case 7:
        return testing::static_data_b(mmsi);
      default:
        // A type neither list may contain: our mapping ignores it and used_type drops it from
        // gpsdecode's output.
        return testing::base_station(mmsi);
    }
  }

  // One message in four is cut into pieces of 20 characters, so that even a class A report of 28
  // needs two sentences and a type 5 message of 71 needs four.
  std::size_t fragment_size() { return pick(0, 3) == 0 ? 20 : 60; }

 private:
  // Both ends are included.
  std::uint32_t pick(std::uint32_t low, std::uint32_t high) {
    return std::uniform_int_distribution<std::uint32_t>(low, high)(random_);
  }
  bool one_in(std::uint32_t n) { return pick(1, n) == 1; }

  Motion motion() {
    Motion m;
    // 1022 is the highest speed that is still a value, next to the "not available" code, so it is
    // drawn more often than chance would.
    m.sog = one_in(10) ? testing::kSogNa : (one_in(20) ? 1022 : pick(0, 1022));
    m.cog = one_in(10) ? testing::kCogNa : pick(0, 3599);
    m.heading = one_in(5) ? testing::kHeadingNa : pick(0, 359);
    // pick is unsigned, so it draws from zero and the shift comes after the cast. 108000000 is 180
    // degrees in units of 1/600000 degree, and 54000000 below is 90.
    m.lon = one_in(10) ? testing::kLonNa : static_cast<std::int32_t>(pick(0, 2 * 108000000)) - 108000000;
    m.lat = one_in(10) ? testing::kLatNa : static_cast<std::int32_t>(pick(0, 2 * 54000000)) - 54000000;
    return m;
  }

  std::string name() {
    // There is no "@" here; names with padding inside are covered by the clean_ais_text cases in
    // ais_mapping_test.cpp. Blanks can occur at either end.
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .-";
    std::string text(pick(0, 2), ' ');
    const std::uint32_t length = pick(1, 18);
    for (std::uint32_t i = 0; i < length && text.size() < 20; ++i) text += kAlphabet[pick(0, kAlphabet.size() - 1)];
    return text;
  }

  std::mt19937 random_;
};

// Takes turns until the shorter list runs out, then appends the rest: four sentences and one give
// a0, b0, a1, a2, a3.
std::vector<std::string> interleave(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i < a.size()) out.push_back(a[i]);
    if (i < b.size()) out.push_back(b[i]);
  }
  return out;
}

std::vector<std::string> generate_log(std::size_t pairs) {
  TrafficGenerator generator(20261213);
  std::vector<std::string> lines;
  char sequence_id = '0';
  for (std::size_t i = 0; i < pairs; ++i) {
    // Both messages of a pair carry the same id, so only the channel keeps their fragments apart.
    // The id stays one digit, going from 9 back to 0.
    sequence_id = sequence_id == '9' ? '0' : static_cast<char>(sequence_id + 1);
    const auto on_a = testing::to_sentences(
        generator.next_message(),
        SentenceOptions{.channel = 'A', .sequence_id = sequence_id, .max_payload_chars = generator.fragment_size()});
    const auto on_b = testing::to_sentences(
        generator.next_message(),
        SentenceOptions{.channel = 'B', .sequence_id = sequence_id, .max_payload_chars = generator.fragment_size()});
    for (std::string& line : interleave(on_a, on_b)) lines.push_back(std::move(line));
  }
  return lines;
}

// The types the mapping turns into updates. This must match what it ignores, or the two lists
// compared below would differ in length.
bool used_type(int type) { return (type >= 1 && type <= 3) || type == 5 || type == 18 || type == 19 || type == 24; }

struct Scale {
  double divisor;
  double relative_tolerance;  // of the expected value
  double absolute_tolerance;
};
// Positions come widened from single precision; speed and course are rounded to tenths.
constexpr Scale kDegrees{600000.0, FLT_EPSILON, FLT_EPSILON};
// Tight enough to catch a missing rounding: raw 123 must give 12.3, and the single-precision
// 12.300000190734863 is 1.9e-7 away.
constexpr Scale kTenths{10.0, 0.0, 1e-9};

// One field of gpsdecode's unscaled output against ours: absent for the "not available"
// code, otherwise raw / divisor within the tolerance.
void expect_scaled(const std::optional<double>& ours, const Json& record, const char* key, std::int64_t not_available,
                   const Scale& scale, const std::string& where) {
  // at throws when the key is missing, which fails the test instead of passing over the field.
  const auto raw = record.at(key).get<std::int64_t>();
  if (raw == not_available) {
    EXPECT_EQ(ours, std::nullopt) << key << where;
    return;
  }
  // Leaves only this helper, before the empty optional is read; the caller goes on with its other
  // fields.
  ASSERT_TRUE(ours.has_value()) << key << where;
  const double expected = static_cast<double>(raw) / scale.divisor;
  const double tolerance = std::max(scale.absolute_tolerance, std::fabs(expected) * scale.relative_tolerance);
  EXPECT_NEAR(*ours, expected, tolerance) << key << where;
}

void expect_agreement(const TargetUpdate& ours, const Json& theirs, const std::string& where) {
  const int type = theirs.at("type").get<int>();
  EXPECT_EQ(ours.mmsi, theirs.at("mmsi").get<std::uint32_t>()) << where;
  // Position reports have this key and static data does not, so its absence means that ours must
  // have no position or speed either.
  if (theirs.contains("lat")) {
    expect_scaled(ours.lat, theirs, "lat", testing::kLatNa, kDegrees, where);
    expect_scaled(ours.lon, theirs, "lon", testing::kLonNa, kDegrees, where);
    expect_scaled(ours.sog, theirs, "speed", testing::kSogNa, kTenths, where);
    expect_scaled(ours.cog, theirs, "course", testing::kCogNa, kTenths, where);
    const auto heading = theirs.at("heading").get<std::uint32_t>();
    EXPECT_EQ(ours.heading, heading == testing::kHeadingNa ? std::nullopt : std::optional<double>(heading)) << where;
  } else {
    EXPECT_EQ(ours.lat, std::nullopt) << where;
    EXPECT_EQ(ours.sog, std::nullopt) << where;
  }
  if (type <= 3) {
    const auto status = theirs.at("status").get<std::uint8_t>();
    const auto text = nav_status_text(status);
    EXPECT_EQ(ours.nav_status, text ? std::optional<std::string>(*text) : std::nullopt) << where;
  } else {
    EXPECT_EQ(ours.nav_status, std::nullopt) << where;
  }
  // Both names go through clean_ais_text, so this compares the decoding of the six-bit text and
  // not the trimming.
  const std::optional<std::string> name =
      theirs.contains("shipname") ? clean_ais_text(theirs.at("shipname").get<std::string>()) : std::nullopt;
  EXPECT_EQ(ours.name, name) << where;
  EXPECT_EQ(ours.ship_class, (type <= 3 || type == 5) ? "class_a" : "class_b") << where;
}

TEST(GpsdecodeDifferential, AgreesOnEveryKeptField) {
  if (std::system("command -v gpsdecode >/dev/null 2>&1") != 0) GTEST_SKIP() << "gpsdecode is not installed";
  Sandbox sandbox;
  const fs::path input = sandbox.path() / "traffic.nmea";
  const fs::path output = sandbox.path() / "decoded.json";
  const std::vector<std::string> lines = generate_log(1500);
  {
    // The block closes the stream, so that the file is complete on disk before gpsdecode reads it.
    std::ofstream out(input);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  // Raw units (-u), and the two halves of message 24 reported as they arrive (-s).
  const std::string command = "gpsdecode -u -s <'" + input.string() + "' >'" + output.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::vector<Json> theirs;
  std::ifstream decoded(output);
  for (std::string line; std::getline(decoded, line);) {
    Json record = Json::parse(line);
    // The class is tested first, as a record of another class need not have a type.
    if (record.value("class", "") == "AIS" && used_type(record.at("type").get<int>())) {
      theirs.push_back(std::move(record));
    }
  }

  AisDecoder decoder;
  std::vector<TargetUpdate> ours;
  for (const std::string& line : lines) {
    const auto validated = nmea::validate_sentence(line);
    ASSERT_TRUE(validated.has_value()) << line;
    const auto event = nmea::classify_sentence(validated->sentence);
    ASSERT_TRUE(std::holds_alternative<nmea::AisSentence>(event)) << line;
    AisOutcome outcome = map_ais_sentence(decoder, validated->sentence, false, SystemTime{});
    ASSERT_FALSE(std::holds_alternative<AisError>(outcome)) << line;
    // Pending fragments and ignored types add nothing, so ours grows in the order in which
    // messages are completed, as gpsdecode's records do.
    if (auto* update = std::get_if<TargetUpdate>(&outcome)) ours.push_back(std::move(*update));
  }

  // 3000 messages with eight of nine kinds kept give about 2667 records; the lower bound guards
  // against two nearly empty lists that agree. Equal sizes are needed because records are paired
  // by index, where one lost record would shift all that follow.
  ASSERT_GT(theirs.size(), 2000u);
  ASSERT_EQ(ours.size(), theirs.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    expect_agreement(ours[i], theirs[i], " (record " + std::to_string(i) + ": " + theirs[i].dump() + ")");
    // The first record that differs is enough; without the stop one cause could fill the output
    // with thousands of lines.
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace pelora::ais
