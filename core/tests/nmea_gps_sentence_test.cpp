/*
 * Feeds single NMEA sentences to `classify_sentence` and checks which kind of event comes back and
 * which values it carries. Each row of `kCases` becomes one test through `expect_event`, and the
 * helpers `gps` and `not_gps` build the rows. Smaller tests cover the splitting into fields and
 * the number parsers. The last test switches the locale of the whole process and must put it back
 * for the tests that follow.
 */
#include <gtest/gtest.h>

#include "nmea_case_name.h"

#include <clocale>
#include <optional>
#include <string>

#include "core/nmea/nmea_number.h"
#include "core/nmea/sentence_classifier.h"

namespace pelora::nmea {
namespace {

// Minutes are divided by 60 and speeds may be converted, so results are compared within a small
// margin instead of exactly.
constexpr double kTolerance = 1e-9;
// 10.2 km/h in knots, about 5.508. That is far enough from the 5.5 in the knots field for a test
// to tell which of the two was read.
constexpr double kKmh10_2 = 10.2 / 1.852;

enum class Expect { vdm, vdo, gps, ignored };

// `kind` and the members after it are compared only when `expect` is `gps`. An empty optional then
// means that the update must not have the value, not that the value is left unchecked.
struct ClassifyCase {
  const char* name;
  std::string sentence;
  Expect expect = Expect::gps;
  GpsSentenceKind kind = GpsSentenceKind::rmc;
  std::optional<std::pair<double, double>> position;
  std::optional<double> sog;
  std::optional<double> cog;
  std::optional<double> heading;
  // GoogleTest finds this by argument-dependent lookup and prints the short name when a case
  // fails.
  friend void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << c.name; }
};

// An ASSERT macro needs a function returning void and leaves only that function, so after a
// mismatch here the caller goes on to its next value.
void expect_near(const char* what, const std::optional<double>& actual, const std::optional<double>& expected) {
  ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
  if (expected) {
    EXPECT_NEAR(*actual, *expected, kTolerance) << what;
  }
}

// The kind of event is asserted before each `std::get`, which would throw if the variant held
// something else. The AIS and ignored cases return early; only GPS cases reach the comparison of
// values.
void expect_event(const ClassifyCase& c) {
  const NmeaEvent event = classify_sentence(c.sentence);
  switch (c.expect) {
    case Expect::vdm:
    case Expect::vdo:
      ASSERT_TRUE(std::holds_alternative<AisSentence>(event));
      EXPECT_EQ(std::get<AisSentence>(event).own, c.expect == Expect::vdo);
      return;
    case Expect::ignored:
      EXPECT_TRUE(std::holds_alternative<IgnoredSentence>(event));
      return;
    case Expect::gps:
      break;
  }
  ASSERT_TRUE(std::holds_alternative<GpsUpdate>(event));
  const auto& update = std::get<GpsUpdate>(event);
  EXPECT_EQ(update.kind, c.kind);
  // Compares presence first, so a position that should have been refused fails the case too, and
  // neither optional is read while empty.
  ASSERT_EQ(update.position.has_value(), c.position.has_value());
  if (c.position) {
    EXPECT_NEAR(update.position->first, c.position->first, kTolerance);
    EXPECT_NEAR(update.position->second, c.position->second, kTolerance);
  }
  expect_near("sog", update.sog, c.sog);
  expect_near("cog", update.cog, c.cog);
  expect_near("heading", update.heading, c.heading);
}

// Values left out default to empty, so `gps("rmc_mode_n", ..., kRmc)` demands an update that
// carries no position, speed, course or heading.
ClassifyCase gps(const char* name, std::string sentence, GpsSentenceKind kind,
                 std::optional<std::pair<double, double>> position = std::nullopt,
                 std::optional<double> sog = std::nullopt, std::optional<double> cog = std::nullopt,
                 std::optional<double> heading = std::nullopt) {
  return ClassifyCase{name, std::move(sentence), Expect::gps, kind, position, sog, cog, heading};
}

// The `rmc` here only fills the member; `expect_event` does not look at it for these outcomes.
ClassifyCase not_gps(const char* name, std::string sentence, Expect expect) {
  return ClassifyCase{name,         std::move(sentence), expect,       GpsSentenceKind::rmc,
                      std::nullopt, std::nullopt,        std::nullopt, std::nullopt};
}

class ClassifySentence : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifySentence, DecodesWhatItCan) { expect_event(GetParam()); }

// These constants must stay above `kCases`: objects in one file are initialized from top to
// bottom, and the rows copy `kSaigon` and `kRmcFix` while they are built.
const auto kRmc = GpsSentenceKind::rmc;
const auto kGga = GpsSentenceKind::gga;
const auto kGll = GpsSentenceKind::gll;
const auto kVtg = GpsSentenceKind::vtg;
const auto kHdt = GpsSentenceKind::hdt;
const auto kThs = GpsSentenceKind::ths;
// The position written as 1046.5000,N and 10641.2000,E: 10 degrees plus 46.5/60 gives 10.775, and
// 106 degrees plus 41.2/60 gives about 106.6867.
const std::pair kSaigon{10.775, 106.0 + 41.2 / 60.0};
// Ends with a comma, so a row goes on directly with speed, course and date.
const std::string kRmcFix = "$GPRMC,083559.00,A,1046.5000,N,10641.2000,E,";

// An invalid status, mode N or a bad position empties an RMC update, yet it is still a GPS event.
// A bad speed or course loses only itself. Course 360 becomes 0, while 360.1 is refused. Blanks
// around a number are allowed here although `parse_decimal` refuses them. For VTG the unit
// letters, even a lone M, select the layout with knots in the fifth field after the address;
// without letters it is the third. 300 km/h is about 162 knots but is still refused, so the limit
// applies to the km/h figure.
const ClassifyCase kCases[] = {
    gps("rmc_full", kRmcFix + "8.5,45.0,010124,,,A*00", kRmc, kSaigon, 8.5, 45.0),
    gps("rmc_status_v", "$GPRMC,083559.00,V,1046.5000,N,10641.2000,E,8.5,45.0,010124,,,A", kRmc),
    gps("rmc_mode_n", kRmcFix + "8.5,45.0,010124,,,N", kRmc),
    gps("rmc_without_mode_field", kRmcFix + "8.5,45.0,010124,,", kRmc, kSaigon, 8.5, 45.0),
    gps("rmc_two_fields", "$GPRMC,083559.00", kRmc),
    gps("rmc_empty_longitude", "$GPRMC,083559.00,A,1046.5000,N,,E,8.5,45.0,010124,,,A", kRmc),
    gps("rmc_speed_251", kRmcFix + "251,45.0,010124,,,A", kRmc, kSaigon, std::nullopt, 45.0),
    gps("rmc_speed_negative", kRmcFix + "-1,45.0,010124,,,A", kRmc, kSaigon, std::nullopt, 45.0),
    gps("rmc_speed_negative_zero", kRmcFix + "-0.0,45.0,010124,,,A", kRmc, kSaigon, 0.0, 45.0),
    gps("rmc_plus_sign_and_blanks", kRmcFix + " +8.5 ,+45,010124,,,A", kRmc, kSaigon, 8.5, 45.0),
    gps("rmc_course_360_is_0", kRmcFix + "8.5,360.0,010124,,,A", kRmc, kSaigon, 8.5, 0.0),
    gps("rmc_course_above_360", kRmcFix + "8.5,360.1,010124,,,A", kRmc, kSaigon, 8.5),
    gps("rmc_speed_inf_course_nan", kRmcFix + "inf,nan,010124,,,A", kRmc, kSaigon),
    gps("rmc_speed_hex_float", kRmcFix + "0x1p3,1e1,010124,,,A", kRmc, kSaigon, std::nullopt, 10.0),
    gps("rmc_south_west", "$GPRMC,0,A,1046.5000,S,10641.2000,W,0,0,,,,A", kRmc,
        std::pair{-kSaigon.first, -kSaigon.second}, 0.0, 0.0),
    gps("position_zero_zero_refused", "$GPRMC,0,A,0000.0000,N,00000.0000,E,1,2,,,,A", kRmc),
    gps("latitude_91_refused", "$GPRMC,0,A,9100.0000,N,10641.2000,E,1,2,,,,A", kRmc),
    gps("latitude_90_accepted", "$GPRMC,0,A,9000.0000,N,10641.2000,E,1,2,,,,A", kRmc, std::pair{90.0, kSaigon.second},
        1.0, 2.0),
    gps("longitude_above_180_refused", "$GPRMC,0,A,1046.5000,N,18000.0001,E,1,2,,,,A", kRmc),
    gps("sixty_minutes_refused", "$GPRMC,0,A,1060.0000,N,10641.2000,E,1,2,,,,A", kRmc),
    gps("lower_case_hemisphere_refused", "$GPRMC,0,A,1046.5000,n,10641.2000,E,1,2,,,,A", kRmc),
    gps("gga_fix", "$GPGGA,083559.00,1046.5000,N,10641.2000,E,1,08,0.9,5.0,M,,,,", kGga, kSaigon),
    gps("gga_quality_plus_one", "$GPGGA,0,1046.5000,N,10641.2000,E,+1,08", kGga, kSaigon),
    gps("gga_quality_zero", "$GPGGA,0,1046.5000,N,10641.2000,E,0,08", kGga),
    gps("gga_quality_empty", "$GPGGA,0,1046.5000,N,10641.2000,E,,08", kGga),
    gps("gga_quality_negative", "$GPGGA,0,1046.5000,N,10641.2000,E,-1,08", kGga),
    gps("gga_quality_300", "$GPGGA,0,1046.5000,N,10641.2000,E,300,08", kGga),
    gps("gga_six_fields", "$GPGGA,0,1046.5000,N,10641.2000,E", kGga),
    gps("gll_valid", "$GPGLL,1046.5000,N,10641.2000,E,083559.00,A,A", kGll, kSaigon),
    gps("gll_status_v", "$GPGLL,1046.5000,N,10641.2000,E,083559.00,V,A", kGll),
    gps("gll_mode_n", "$GPGLL,1046.5000,N,10641.2000,E,083559.00,A,N", kGll),
    gps("gll_old_without_mode", "$GPGLL,1046.5000,N,10641.2000,E,083559.00,A", kGll, kSaigon),
    gps("vtg_units", "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", kVtg, std::nullopt, 5.5, 54.7),
    gps("vtg_units_knots_empty", "$GPVTG,054.7,T,034.4,M,,N,010.2,K", kVtg, std::nullopt, kKmh10_2, 54.7),
    gps("vtg_units_kmh_above_250", "$GPVTG,054.7,T,034.4,M,,N,300,K", kVtg, std::nullopt, std::nullopt, 54.7),
    gps("vtg_units_mode_n", "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,N", kVtg),
    gps("vtg_units_only_m_letter", "$GPVTG,054.7,,034.4,M,005.5,N,010.2,K,A", kVtg, std::nullopt, 5.5, 54.7),
    gps("vtg_old_layout", "$GPVTG,054.7,034.4,005.5,010.2", kVtg, std::nullopt, 5.5, 54.7),
    gps("hdt_360_is_0", "$HEHDT,360.0,T", kHdt, std::nullopt, std::nullopt, std::nullopt, 0.0),
    gps("hdt_negative", "$HEHDT,-5,T", kHdt),
    gps("ths_autonomous", "$HETHS,123.4,A", kThs, std::nullopt, std::nullopt, std::nullopt, 123.4),
    gps("ths_invalid", "$HETHS,123.4,V", kThs),
    not_gps("rmc_after_bang_ignored", "!GPRMC,083559.00,A,1046.5000,N,10641.2000,E,8.5,45.0,010124,,,A",
            Expect::ignored),
    not_gps("vdm_after_dollar_is_ais", "$AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A", Expect::vdm),
    not_gps("vdo_is_own", "!AIVDO,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A", Expect::vdo),
    not_gps("any_talker", "!ABVDM,1,1,,A,1,0", Expect::vdm),
    not_gps("lower_case_type_ignored", "$GPrmc,0,A,1046.5000,N,10641.2000,E,1,2,,,,A", Expect::ignored),
    not_gps("six_character_address_ignored", "$GPRMCX,0,A,1046.5000,N,10641.2000,E", Expect::ignored),
    not_gps("non_alphanumeric_address_ignored", "$GP-MC,0,A", Expect::ignored),
    not_gps("unknown_type_ignored", "$GPGSV,3,1,11", Expect::ignored),
};

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique, so a new row needs a fresh name of that form.
INSTANTIATE_TEST_SUITE_P(Table, ClassifySentence, ::testing::ValuesIn(kCases), CaseName{});

// The leading "$" and the checksum are cut off, and the empty third field keeps its place. Without
// it, later fields would move up and be read as something else.
TEST(SplitSentenceFields, StopsAtLastStarAndKeepsEmptyFields) {
  const auto fields = split_sentence_fields("$GPVTG,1,,3*7F");
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0], "GPVTG");
  EXPECT_EQ(fields[2], "");
  EXPECT_EQ(fields[3], "3");
}

// The whole text must be a plain decimal number. Several of these, such as "inf", "0x10" and " 1",
// would be accepted by `strtod`, and an exponent or a sign without digits is refused as well.
TEST(NumberReading, RefusesWhatIsNotADecimalNumber) {
  for (const char* text : {"", "+", "-", ".", "1e", "1,5", " 1", "+-1", "--1", "0x10", "inf", "-nan", "1.2.3"}) {
    EXPECT_FALSE(parse_decimal(text).has_value()) << text;
  }
  EXPECT_EQ(parse_decimal("+1.5e1"), 15.0);
  EXPECT_EQ(parse_decimal(".5"), 0.5);
  EXPECT_EQ(parse_decimal("-2."), -2.0);
  EXPECT_EQ(parse_u8("255"), 255);
  // One above the largest 8-bit value is refused and does not wrap round to 0.
  EXPECT_FALSE(parse_u8("256").has_value());
  EXPECT_FALSE(parse_u8("++1").has_value());
}

// The GTK start-up adopts the user's locale; in vi_VN and de_DE the decimal point is ",".
TEST(NumberReading, IndependentOfProcessLocale) {
  // Copied into a string because later `setlocale` calls may overwrite the text behind the
  // returned pointer.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  bool switched = false;
  // Takes the first locale that is installed; a failed `setlocale` returns null and leaves the
  // current one in force.
  for (const char* name : {"vi_VN.UTF-8", "de_DE.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      switched = true;
      break;
    }
  }
  if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
  // The first row has decimal points in its position, speed and course. Keep such a row in first
  // place, or this check loses its meaning.
  expect_event(kCases[0]);
  EXPECT_EQ(parse_decimal("1046.5000"), 1046.5);
  EXPECT_FALSE(parse_decimal("1046,5000").has_value());
  // Reached even when a check above fails, since none of them leaves this function.
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
}  // namespace pelora::nmea
