/*
 * Pins the exact output of the base helpers for time, locking, JSON, numbers, form encoding and
 * Base64. Most tests run a table of inputs and expected texts through one function. The inputs sit
 * on edges where a plausible other implementation would differ, such as ties, signed zero, NaN and
 * invalid bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/base/base64.h"
#include "core/base/form_urlencode.h"
#include "core/base/guarded.h"
#include "core/base/json_text.h"
#include "core/base/number_text.h"
#include "core/base/timestamp.h"

namespace pelora {
namespace {

using namespace std::chrono;

TEST(Timestamp, WritesMillisecondsCutNotRounded) {
  // One nanosecond short of .124, so rounding instead of cutting would show.
  const SystemTime t = sys_days{2026y / 12 / 13} + 7h + 46min + 22s + 123999999ns;
  EXPECT_EQ(format_rfc3339_ms(t), "2026-12-13T07:46:22.123Z");
  EXPECT_EQ(format_rfc3339_ms(SystemTime{}), "1970-01-01T00:00:00.000Z");
}

TEST(Guarded, PoisonedAfterAHolderUnwinds) {
  Guarded<int> value("AIS database lock poisoned", 1);
  ASSERT_TRUE(value.lock().ok());
  try {
    // The lock is destroyed while the exception unwinds, and that poisons the value. The lock
    // taken before the try was a temporary, already released by now. The 2 written before the
    // throw stays and can be read by ignoring the poison.
    auto locked = value.lock();
    **locked = 2;
    throw std::runtime_error("boom");
  } catch (const std::runtime_error&) {
  }
  auto again = value.lock();
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "AIS database lock poisoned");
  EXPECT_EQ(*value.lock_ignoring_poison(), 2);
}

TEST(JsonText, InvalidUtf8BecomesReplacementCharacter) {
  // The literals are split because B is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(to_json_text(Json("A\xff"
                              "B")),
            "\"A\xEF\xBF\xBD"
            "B\"");
}

TEST(NumberText, ShortestFixedAndRoundedForms) {
  const struct {
    double value;
    const char* shortest;
    const char* fixed2;
  } cases[] = {
      {91.0, "91", "91.00"},       {-8.25, "-8.25", "-8.25"},
      {0.125, "0.125", "0.12"},                               // an exact tie goes to even
      {0.375, "0.375", "0.38"},    {2.675, "2.675", "2.67"},  // the binary value lies below the tie
      {1e-7, "0.0000001", "0.00"}, {1e21, "1000000000000000000000", "1000000000000000000000.00"},
      {-0.0, "-0", "-0.00"},       {std::nan(""), "NaN", "NaN"},
      {-INFINITY, "-inf", "-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortest_decimal(c.value), c.shortest);
    EXPECT_EQ(fixed_decimal(c.value, 2), c.fixed2);
  }

  // Ties go away from zero here, so 0.125 becomes 0.13 where fixed_decimal above gives 0.12.
  const struct {
    double value;
    int places;
    double rounded;
  } rounding[] = {{2.5, 0, 3},           {-2.5, 0, -3}, {0.125, 2, 0.13}, {-0.125, 2, -0.13}, {12.3456789, 5, 12.34568},
                  {106.99999999, 4, 107}};
  for (const auto& c : rounding) EXPECT_DOUBLE_EQ(round_half_away(c.value, c.places), c.rounded) << c.value;
  EXPECT_TRUE(std::isnan(round_half_away(std::nan(""), 2)));
}

TEST(FormUrlencode, KeepsTheSafeSetAndEscapesEveryOtherByte) {
  // Escaping works on bytes: "ư" is two in UTF-8 and gives two escapes. "~" is escaped and "*"
  // kept, the reverse of RFC 3986's unreserved set.
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"a b&c", "a+b%26c"},       {"ư", "%C6%B0"}, {"AZaz09*-._", "AZaz09*-._"}, {"~!/?=+%", "%7E%21%2F%3F%3D%2B%25"},
      {"10.5,106", "10.5%2C106"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(form_urlencode(c.text), c.encoded) << c.text;
}

TEST(Base64, StandardAlphabetWithPadding) {
  // RFC 4648's test vectors, and bytes that need "+" and "/".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xfb\xff\xbf", "+/+/"},
      {std::string("\0\0", 2), "AAA="},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(encode_base64(bytes), text);
}

}  // namespace
}  // namespace pelora
