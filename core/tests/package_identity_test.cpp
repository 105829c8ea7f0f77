/*
 * Tests three checks on an update package: whether the text that names it parses into a name and a
 * version, whether its first bytes are those of a Debian archive, and whether it is the advertised
 * release and newer than the installed one. Each check is run on inputs just inside and just
 * outside what it accepts.
 */
#include "core/update/package_identity.h"

#include <gtest/gtest.h>

namespace pelora {
namespace {

TEST(PackageIdentity, ReadsExactlyTheTwoLinesTheReaderPrints) {
  const auto read = parse_package_identity("solvane-pelora\n0.5.0\n");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, "solvane-pelora");
  EXPECT_EQ(read->version, "0.5.0");
  // The form is two non-empty lines, each ended by a newline, with nothing after them; anything
  // else gives no identity.
  for (const char* shown : {"", "solvane-pelora\n", "solvane-pelora\n0.5.0", "solvane-pelora\n0.5.0\nextra\n",
                            "\n0.5.0\n", "solvane-pelora\n\n"}) {
    EXPECT_FALSE(parse_package_identity(shown)) << shown;
  }
}

TEST(PackageIdentity, KnowsAPackageByItsFirstBytesAndNothingElseForOne) {
  using namespace std::string_view_literals;
  // An ar archive opens with 8 bytes of magic and a 16-byte member name padded with blanks, so
  // both accepted heads are 24 bytes long.
  const struct {
    std::string_view head;
    bool package;
  } cases[] = {
      {"!<arch>\ndebian-binary   "sv, true},
      {"!<arch>\ndebian-binary/  "sv, true},  // GNU ar
      {""sv, false},
      {"<!DOCTYPE html><html>"sv, false},
      {"{\"error\":\"blocked\"}"sv, false},
      {"!<arch>\n"sv, false},
      {"!<arch>\ndebian-binary"sv, false},  // cut inside the member's name
      {"!<arch>\ncontrol.tar.gz  "sv, false},
      {"!<arch>\ndebian-binaryx  "sv, false},
      {"!<arch>\ndebian-binary/x "sv, false},
      {"!<thin>\ndebian-binary   "sv, false},
  };
  for (const auto& c : cases) EXPECT_EQ(has_package_form(c.head), c.package) << c.head;
}

TEST(PackageIdentity, TakesOnlyTheAdvertisedNewerReleaseOfThisApplication) {
  // The version must equal the advertised text exactly, down to a trailing blank or build
  // metadata. A version that does not parse, such as "1:0.5.0" or an installed "unknown", counts
  // as not newer.
  const struct {
    PackageIdentity package;
    const char* advertised;
    const char* installed;
    std::string_view error;  // empty: taken
  } cases[] = {
      {{"solvane-pelora", "0.5.0"}, "0.5.0", "0.4.8", ""},
      {{"solvane-pelora", "0.5.0-rc.1"}, "0.5.0-rc.1", "0.4.8", ""},
      {{"Solvane-Pelora", "0.5.0"}, "0.5.0", "0.4.8", kPackageOfAnotherApp},
      {{"solvane-pelora", "0.5.0+build.2"}, "0.5.0", "0.4.8", kPackageOtherVersion},
      {{"solvane-pelora", "0.5.0"}, "0.5.0 ", "0.4.8", kPackageOtherVersion},
      {{"solvane-pelora", "0.4.8"}, "0.4.8", "0.4.8", kPackageNotNewer},
      {{"solvane-pelora", "0.4.8-rc.1"}, "0.4.8-rc.1", "0.4.8", kPackageNotNewer},
      {{"solvane-pelora", "0.4.7"}, "0.4.7", "0.4.8", kPackageNotNewer},
      {{"solvane-pelora", "1:0.5.0"}, "1:0.5.0", "0.4.8", kPackageNotNewer},
      {{"solvane-pelora", "0.5.0"}, "0.5.0", "unknown", kPackageNotNewer},
  };
  for (const auto& c : cases) {
    const Status checked = check_package_identity(c.package, c.advertised, c.installed);
    EXPECT_EQ(checked.ok() ? "" : checked.error(), c.error) << c.package.name << ' ' << c.package.version;
  }
}

}  // namespace
}  // namespace pelora
