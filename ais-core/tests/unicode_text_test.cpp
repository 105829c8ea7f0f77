#include <gtest/gtest.h>

#include "ais-core/base/unicode_text.h"

namespace pelora {
namespace {

TEST(UnicodeText, TrimsUnicodeWhiteSpaceAtTheEnd) {
  const struct {
    std::string_view text;
    std::string_view want;
  } cases[] = {
      {"", ""},
      {" \t\n\r\v\f", ""},
      {"a b \xc2\xa0\xe3\x80\x80", "a b"},  // NBSP, U+3000
      {"x\xe2\x80\x83\xe2\x80\xa8", "x"},   // em space, line separator
      {"x\xe2\x80\x8b", "x\xe2\x80\x8b"},   // zero-width space is not white space
      {" tàu\xc2\x85 ", " tàu"},            // NEL
      {"x \x85", "x \x85"},                 // a stray byte is kept, not read as NEL
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space_end(c.text), c.want) << c.text;
  EXPECT_EQ(trim_white_space_end("  a  "), "  a");
  EXPECT_EQ(without_white_space(" 12\xc2\xa0 3-4\t"), "123-4");
}

TEST(UnicodeText, CountsAndCutsByCharacters) {
  EXPECT_EQ(count_chars("Tàu cá"), 6u);
  EXPECT_EQ(count_chars("\xf0\x9f\x90\x9f"), 1u);
  std::string out = ">";
  push_first_chars(out, "cá ngừ", 4);
  EXPECT_EQ(out, ">cá n");
  out.clear();
  push_first_chars(out, "\xf0\x9f\x90\x9f\xf0\x9f\x90\xa0", 1);
  EXPECT_EQ(out, "\xf0\x9f\x90\x9f");
  out.clear();
  push_first_chars(out, "ab", 10);
  EXPECT_EQ(out, "ab");
}

TEST(UnicodeText, ValidatesAndRepairsUtf8) {
  const struct {
    std::string_view bytes;
    bool valid;
    std::string_view repaired;
  } cases[] = {
      {"plain", true, "plain"},
      {"c\xc3\xa1", true, "c\xc3\xa1"},
      {"t\xe0u", false, "t\xef\xbf\xbdu"},
      {"\xed\xa0\x80", false, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate: three ill-formed bytes
      {"\xf0\x9f\x90", false, "\xef\xbf\xbd"},                          // a truncated sequence is one
      {"\xc0\xaf", false, "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong
      {"\xf4\x90\x80\x80", false, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    EXPECT_EQ(to_valid_utf8(c.bytes), c.repaired);
  }
}

}  // namespace
}  // namespace pelora
