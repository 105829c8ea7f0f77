#include <gtest/gtest.h>

#include <stdexcept>

#include "core/base/base64.h"
#include "core/base/guarded.h"
#include "core/base/json_text.h"
#include "core/base/timestamp.h"

namespace pelora {
namespace {

using namespace std::chrono;

TEST(Timestamp, WritesMillisecondsCutNotRounded) {
  const SystemTime t = sys_days{2026y / 12 / 13} + 7h + 46min + 22s + 123999999ns;
  EXPECT_EQ(format_rfc3339_ms(t), "2026-12-13T07:46:22.123Z");
  EXPECT_EQ(format_rfc3339_ms(SystemTime{}), "1970-01-01T00:00:00.000Z");
}

TEST(Guarded, PoisonedAfterAHolderUnwinds) {
  Guarded<int> value("AIS database lock poisoned", 1);
  ASSERT_TRUE(value.lock().ok());
  try {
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
  EXPECT_EQ(to_json_text(Json("A\xff"
                              "B")),
            "\"A\xEF\xBF\xBD"
            "B\"");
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
