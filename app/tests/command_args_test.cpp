#include <gtest/gtest.h>

#include "app/lib/command_args.h"

namespace pelora {
namespace {

struct ArgCase {
  const char* args;
  const char* error;  // empty: read succeeds
};

TEST(CommandArgs, RequiredU32Reasons) {
  const ArgCase cases[] = {
      {R"({"port": 10110})", ""},
      {R"({})", "invalid args `port` for command `listen_udp`: command listen_udp missing required key port"},
      {R"({"port": null})", "invalid args `port` for command `listen_udp`: invalid type: null, expected u32"},
      {R"({"port": -1})", "invalid args `port` for command `listen_udp`: invalid value: integer `-1`, expected u32"},
      {R"({"port": 4294967296})",
       "invalid args `port` for command `listen_udp`: invalid value: integer `4294967296`, expected u32"},
      {R"({"port": 10.0})",
       "invalid args `port` for command `listen_udp`: invalid type: floating point `10.0`, expected u32"},
      {R"({"port": "a\"b"})",
       R"(invalid args `port` for command `listen_udp`: invalid type: string "a\"b", expected u32)"},
      {R"({"port": [1]})", "invalid args `port` for command `listen_udp`: invalid type: sequence, expected u32"},
  };
  for (const auto& c : cases) {
    const Json args = Json::parse(c.args);
    auto got = CommandArgs("listen_udp", args).required("port", read::u32);
    EXPECT_EQ(got.ok() ? "" : got.error(), c.error) << c.args;
  }
}

TEST(CommandArgs, SignedFormOfANonNegativeIntegerIsAccepted) {
  // JSON built in code (not parsed from text) keeps small integers as signed numbers.
  EXPECT_EQ(*read::u32(Json(std::int64_t{10110})), 10110u);
  EXPECT_EQ(read::u32(Json(std::int64_t{-1})).error(), "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(read::u8(Json(std::int64_t{256})).error(), "invalid value: integer `256`, expected u8");
}

TEST(CommandArgs, OptionalNullIsNone) {
  const Json args = Json::parse(R"({"language": null})");
  auto got = CommandArgs("pelora_session", args).optional("language", read::text);
  ASSERT_TRUE(got.ok());
  EXPECT_FALSE(got->has_value());
}

TEST(CommandArgs, PairLengths) {
  EXPECT_EQ(read::pair(Json::parse("[1]")).error(), "invalid length 1, expected an array of length 2");
  EXPECT_EQ(read::pair(Json::parse("[1,2,3]")).error(), "invalid length 3, expected fewer elements in array");
  EXPECT_TRUE(read::pair(Json::parse("[1,2.5]")).ok());
}

}  // namespace
}  // namespace pelora
