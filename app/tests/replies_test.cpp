/*
 * Holds the reply writers to the exact bytes the page receives: member order, number form, null
 * for absent values and the escaping of text. Whole records come first, then the number and string
 * writers on their own. Numbers are checked against a short table and also against
 * plain_from_scientific, a second way to lay out the same digits, over many random values.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "app/lib/replies/chat_message_reply.h"
#include "app/lib/replies/fishing_spot_reply.h"
#include "app/lib/replies/json_writer.h"
#include "app/lib/replies/reply_fields.h"
#include "app/lib/replies/vessel_position_reply.h"

namespace pelora {
namespace {

TEST(Replies, FishingSpotExactBytes) {
  // The longitude is given as the whole number 109 and must be written as 109.0. The quotes in the
  // name and the line break in the note need escapes, while the accented letters go out as they
  // are.
  FishingSpot full{-7,
                   "Hòn \"Mun\"",
                   12.25,
                   109,
                   std::string("đá ngầm\nsâu"),
                   {"ca_thu", "muc"},
                   35.5,
                   4,
                   "ai",
                   "2025-06-15T08:30:00.000Z",
                   "2025-06-16T09:00:00.123Z"};
  std::string out;
  serialize_fishing_spot(full, out);
  EXPECT_EQ(out,
            R"({"id":-7,"name":"Hòn \"Mun\"","lat":12.25,"lon":109.0,"note":"đá ngầm\nsâu","species":["ca_thu","muc"],)"
            R"("depthM":35.5,"rating":4,"source":"ai","createdAt":"2025-06-15T08:30:00.000Z",)"
            R"("updatedAt":"2025-06-16T09:00:00.123Z"})");

  FishingSpot bare;
  bare.id = 1;
  bare.name = "A";
  // JSON has no NaN, so a latitude that is not a number is written as null, just like an absent
  // depth.
  bare.lat = std::numeric_limits<double>::quiet_NaN();
  bare.lon = 0;
  bare.source = "manual";
  // The string still holds the first record and would spoil the comparison.
  out.clear();
  serialize_fishing_spot(bare, out);
  EXPECT_EQ(out, R"({"id":1,"name":"A","lat":null,"lon":0.0,"note":null,"species":[],"depthM":null,"rating":null,)"
                 R"("source":"manual","createdAt":"","updatedAt":""})");
}

TEST(Replies, VesselPositionExactBytes) {
  VesselPosition unnamed;
  unnamed.mmsi = 574001234;
  unnamed.ship_class = "class_b";
  unnamed.lat = 10;
  unnamed.lon = 106.7;
  // Zero is a real course and must appear as 0.0; sog, never set here, is null. Mixing up the two
  // would hide vessels heading due north.
  unnamed.cog = 0;
  unnamed.position_at = "2025-06-15T08:30:00.000Z";
  std::string out;
  serialize_vessel_position(unnamed, out);
  EXPECT_EQ(out,
            R"({"mmsi":574001234,"name":null,"isOwn":false,"shipClass":"class_b","lat":10.0,"lon":106.7,"cog":0.0,)"
            R"("sog":null,"heading":null,"navStatus":null,"positionAt":"2025-06-15T08:30:00.000Z"})");
}

TEST(Replies, ChatMessageWritesPartsAndMetaAsValues) {
  // The keys of the nested values come out sorted, not in the order given: text before type, and a
  // before durationMs. A null inside meta is kept, and 1200 stays an integer without a fraction.
  ChatMessage message{"m1",
                      "assistant",
                      "Xin chào",
                      Json::parse(R"([{"type":"text","text":"x"}])"),
                      Json::parse(R"({"model":"m","durationMs":1200,"a":null})"),
                      "2025-06-15T08:30:00.000Z"};
  std::string out;
  serialize_chat_message(message, out);
  EXPECT_EQ(out, R"({"id":"m1","role":"assistant","text":"Xin chào","parts":[{"text":"x","type":"text"}],)"
                 R"("meta":{"a":null,"durationMs":1200,"model":"m"},"createdAt":"2025-06-15T08:30:00.000Z"})");
}

TEST(Replies, RecurringFields) {
  std::string out;
  reply::ObjectWriter object(out);
  write_source_kind_field(object, SourceKind::gpsd);
  write_status_field(object, 404);
  // The writer is still alive at the comparison, so the object has to be closed explicitly first.
  object.close();
  EXPECT_EQ(out, R"({"kind":"gpsd","status":404})");
}

TEST(Replies, NumberForms) {
  struct Case {
    double value;
    const char* text;
  };
  // Whole doubles keep a fraction up to 1e15; from 1e16 on the exponent form is used, without a
  // plus sign. At the small end 1e-5 is still plain and 1e-7 is not. Infinities and NaN become
  // null.
  const Case cases[] = {
      {10, "10.0"},
      {0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {-12.345, "-12.345"},
      {106.68333333333334, "106.68333333333334"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1.25e17, "1.25e17"},
      {0.0001, "0.0001"},
      {1e-5, "0.00001"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
  };
  for (const auto& c : cases) {
    std::string out;
    reply::append_number(out, c.value);
    EXPECT_EQ(out, c.text) << c.text;
    if (std::isfinite(c.value)) {
      // The digits must read back as the very same double. This comparison treats -0.0 and 0.0 as
      // equal, so the sign of zero is covered by the text check alone.
      EXPECT_EQ(Json::parse(out).get<double>(), c.value) << c.text;
    }
  }
}

// The plain form laid out from the shortest scientific digits: what every magnitude from
// 1e-5 to 1e16 must read as, however the writer gets there.
std::string plain_from_scientific(double value) {
  // Room enough, as the shortest scientific form of a double takes at most 24 characters. to_chars
  // adds no terminator, so the length comes from the end pointer.
  char sci[40];
  const auto end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  std::string_view form(sci, static_cast<std::size_t>(end - sci));
  std::string out;
  if (form.front() == '-') {
    out += '-';
    form.remove_prefix(1);
  }
  const auto e = form.find('e');
  std::string digits;
  for (char c : form.substr(0, e)) {
    if (c != '.') digits += c;
  }
  // Counts the digits ahead of the decimal point, one more than the exponent. For 109.25 the form
  // is 1.0925e+02, so digits is 10925, point is 3 and the split gives 109.25.
  const int point = std::stoi(std::string(form.substr(e + 1))) + 1;
  const int length = static_cast<int>(digits.size());
  // No digits are left for the fraction: 1e15 has the single digit 1 and point 16, so 15 zeros and
  // ".0" follow.
  if (point >= length) return out + digits + std::string(static_cast<std::size_t>(point - length), '0') + ".0";
  if (point > 0) return out + digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(point);
  // For 1e-5 point is -4, which puts four zeros between "0." and the digit 1.
  return out + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
}

TEST(Replies, PlainNumbersKeepTheShortestDigits) {
  // The fixed seed repeats the same values on every run with the same library, so a reported index
  // can be looked up again.
  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-5, 14);
  for (int i = 0; i < 200000; ++i) {
    double value = mantissa(random) * std::pow(10.0, exponent(random));
    if (i % 3 == 0) value = std::round(value * 1e6) / 1e6;  // as positions are often stored
    if (i % 2 == 0) value = -value;
    // Beyond these bounds the writer may use an exponent, which the plain layout cannot match;
    // rounding or multiplying may push a value over the edge.
    if (std::fabs(value) < 1e-5 || std::fabs(value) >= 1e16) continue;
    std::string out;
    reply::append_number(out, value);
    // Stops at the first mismatch, since one wrong rule could otherwise report many thousands of
    // failures.
    ASSERT_EQ(out, plain_from_scientific(value)) << i;
  }
}

TEST(Replies, TextEscapesAndInvalidUtf8) {
  struct Case {
    std::string text;
    const char* json;
  };
  // Each invalid byte gets its own replacement character, EF BF BD, rather than one per broken
  // sequence: the two bytes of the overlong slash give two, the surrogate gives three. The slash
  // and 0x7f need no escape. The explicit lengths matter for the zero byte, where a plain literal
  // would end early and give an empty string.
  const Case cases[] = {
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
      {std::string("\0", 1), R"("\u0000")"},
      {"ทะเล 海 🐟", R"("ทะเล 海 🐟")"},
      {"ab\xff", "\"ab\xEF\xBF\xBD\""},                              // stray byte
      {"\xc0\xaf", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong "/"
      {"\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"T\xe1\x80", "\"T\xEF\xBF\xBD\xEF\xBF\xBD\""},                // cut short
  };
  for (const auto& c : cases) {
    std::string out;
    reply::append_string(out, c.text);
    EXPECT_EQ(out, c.json);
    // Even broken input has to leave text that a JSON parser accepts.
    EXPECT_TRUE(Json::accept(out)) << out;
  }
}

}  // namespace
}  // namespace pelora
