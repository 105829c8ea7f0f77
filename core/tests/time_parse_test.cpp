/*
 * Pins which texts parse_rfc3339 accepts, and the instant it reads from them, by writing each
 * result back through format_rfc3339_ms.
 */
#include <gtest/gtest.h>

#include "core/base/time_parse.h"

namespace pelora {
namespace {

TEST(TimeParse, Rfc3339) {
  // The leap second 23:59:60 becomes the next midnight, here in the next year. A trailing blank is
  // refused, unlike in normalize_time_text, which trims.
  const struct {
    std::string_view text;
    // Empty when the text must be refused.
    std::optional<std::string_view> utc;  // as written back with millisecond precision
  } cases[] = {
      {"2026-12-13T07:46:22Z", "2026-12-13T07:46:22.000Z"},
      {"2026-12-13t14:46:22.5+07:00", "2026-12-13T07:46:22.500Z"},
      {"2026-12-13 07:16:22.123456789-00:30", "2026-12-13T07:46:22.123Z"},
      {"2024-02-29T00:00:00z", "2024-02-29T00:00:00.000Z"},
      {"2016-12-31T23:59:60Z", "2017-01-01T00:00:00.000Z"},
      {"2026-02-29T00:00:00Z", std::nullopt},
      {"2026-12-13T24:00:00Z", std::nullopt},
      {"2026-12-13T07:46:22", std::nullopt},
      {"2026-12-13T07:46:22.Z", std::nullopt},
      {"2026-12-13T07:46Z", std::nullopt},
      {"2026-12-13T07:46:22+0700", std::nullopt},
      {"2026-12-13T07:46:22Z ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_rfc3339(c.text);
    ASSERT_EQ(parsed.has_value(), c.utc.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(format_rfc3339_ms(*parsed), *c.utc) << c.text;
    }
  }
}

}  // namespace
}  // namespace pelora
