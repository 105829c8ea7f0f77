/*
 * Pins down which texts parse as a semantic version and how two parsed versions compare. Text
 * outside the strict form gives an empty optional, so each comparison here first asserts that both
 * sides parsed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/update/semantic_version.h"

namespace pelora {
namespace {

TEST(SemanticVersion, ReadsOnlyTheStrictForm) {
  // Each number must fit in 64 unsigned bits: 18446744073709551615 is 2^64 - 1 and passes, while
  // one more is refused instead of wrapping round to 0.
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"0.4.8", true},
      {"10.20.30", true},
      {"1.0.0-alpha.1", true},
      {"1.0.0-0.3.7", true},
      {"1.0.0-x-y-z.--", true},
      {"1.0.0+20130313144700", true},
      {"1.0.0-beta+exp.sha.5114f85", true},
      {"1.0.0+0.build.1-rc.10000aaa-kk-0.1", true},
      {"18446744073709551615.0.0", true},
      {"18446744073709551616.0.0", false},  // beyond 64 bits
      {"1.0", false},
      {"1.0.0.0", false},
      {"01.0.0", false},
      {"1.0.0-01", false},  // numeric pre-release identifiers have no leading zero
      {"1.0.0-", false},
      {"1.0.0-alpha..1", false},
      {"1.0.0+", false},
      {"1.0.0+a+b", false},
      {"v1.0.0", false},
      {" 1.0.0", false},
      {"1.0.0 ", false},
      {"1.-1.0", false},
      {"1.0.0-é", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_semantic_version(c.text).has_value(), c.valid) << c.text;
}

TEST(SemanticVersion, OrdersPreReleasesBelowTheirRelease) {
  // Ascending precedence, each strictly above the one before.
  const std::vector<std::string> ascending = {
      "0.4.7",      "0.4.8-rc.1",   "0.4.8",         "0.4.10",
      "0.10.0",     "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta",
      "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
      "1.0.0",      "2.0.0",        "10.0.0",
  };
  // All 15 x 15 = 225 pairs are compared, both ways round and each with itself, so the order of
  // the indexes is the expected answer. Numeric parts rank as numbers, not as text: 0.4.8 is below
  // 0.4.10, and beta.2 below beta.11.
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      const auto a = parse_semantic_version(ascending[i]);
      const auto b = parse_semantic_version(ascending[j]);
      ASSERT_TRUE(a && b) << ascending[i] << " " << ascending[j];
      EXPECT_EQ(compare_versions(*a, *b), i <=> j) << ascending[i] << " vs " << ascending[j];
    }
  }
}

// The build text is kept in the parsed value, yet versions that differ only there compare as
// equal.
TEST(SemanticVersion, BuildMetadataNeverCounts) {
  const auto plain = parse_semantic_version("1.2.3");
  const auto built = parse_semantic_version("1.2.3+linux.7");
  ASSERT_TRUE(plain && built);
  EXPECT_EQ(compare_versions(*plain, *built), std::strong_ordering::equal);
  EXPECT_EQ(built->build, "linux.7");
}

}  // namespace
}  // namespace pelora
