#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

TEST(UnicodeText, TrimsUnicodeWhiteSpace) {
  // Every White_Space code point outside ASCII, in order.
  const std::string wide =
      "\xc2\x85\xc2\xa0\xe1\x9a\x80\xe2\x80\x80\xe2\x80\x81\xe2\x80\x82\xe2\x80\x83\xe2\x80\x84\xe2\x80\x85"
      "\xe2\x80\x86\xe2\x80\x87\xe2\x80\x88\xe2\x80\x89\xe2\x80\x8a\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\xaf"
      "\xe2\x81\x9f\xe3\x80\x80";
  const struct {
    std::string text;
    std::string start;
    std::string end;
    std::string both;
  } cases[] = {
      {"", "", "", ""},
      {" \t\n\r\v\f", "", "", ""},
      {"  x \t\n", "x \t\n", "  x", "x"},
      {"\xc2\xa0x\xe3\x80\x80", "x\xe3\x80\x80", "\xc2\xa0x", "x"},                  // NBSP, U+3000
      {"\xe2\x80\xa8x y\xe2\x80\x8a", "x y\xe2\x80\x8a", "\xe2\x80\xa8x y", "x y"},  // line separator, hair space
      {"a b \xc2\xa0\xe2\x80\x83", "a b \xc2\xa0\xe2\x80\x83", "a b", "a b"},        // em space
      {" tàu\xc2\x85 ", "tàu\xc2\x85 ", " tàu", "tàu"},                              // NEL
      {wide + "x" + wide, "x" + wide, wide + "x", "x"},
      {"x\xc3\xa1", "x\xc3\xa1", "x\xc3\xa1", "x\xc3\xa1"},
      // Not white space: zero-width space, stray bytes (never read as NEL or NBSP), an
      // overlong space.
      {"\xe2\x80\x8bx\xe2\x80\x8b", "\xe2\x80\x8bx\xe2\x80\x8b", "\xe2\x80\x8bx\xe2\x80\x8b",
       "\xe2\x80\x8bx\xe2\x80\x8b"},
      {"\x85x \xa0", "\x85x \xa0", "\x85x \xa0", "\x85x \xa0"},
      {"\xc0\xa0x\xc0\xa0", "\xc0\xa0x\xc0\xa0", "\xc0\xa0x\xc0\xa0", "\xc0\xa0x\xc0\xa0"},
      {"\xe2\xe2\x80\x80", "\xe2\xe2\x80\x80", "\xe2", "\xe2"},  // a stray lead byte before a space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim_white_space_start(c.text), c.start) << c.text;
    EXPECT_EQ(trim_white_space_end(c.text), c.end) << c.text;
    EXPECT_EQ(trim_white_space(c.text), c.both) << c.text;
  }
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

TEST(UnicodeText, LowersAsciiLettersOnly) {
  EXPECT_EQ(ascii_lower("/API/V1/Me?Q=ÁB"), "/api/v1/me?q=Áb");
  EXPECT_EQ(ascii_lower(""), "");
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

TEST(UnicodeText, LowerCasesFullyAndFoldsVietnameseMarks) {
  const struct {
    std::string text;
    std::string lower;
    std::string folded;
  } cases[] = {
      {"Cá NGỪ Đại Dương", "cá ngừ đại dương", "ca ngu dai duong"},
      {"Vùng đánh bắt", "vùng đánh bắt", "vung danh bat"},
      {"e\xcc\x81", "e\xcc\x81", "e"},  // e with a separate combining acute accent
      {"ỲÝỶỸỴ ĂÂÊÔƠƯ", "ỳýỷỹỵ ăâêôơư", "yyyyy aaeoou"},
      {"ΣΑΣ", "σας", "σας"},                          // full mapping: a final sigma
      {"ปลาทู 金枪鱼", "ปลาทู 金枪鱼", "ปลาทู 金枪鱼"},  // other scripts unchanged
      {"ñ Ç", "ñ ç", "ñ ç"},                          // only the Vietnamese letters are folded
      {"A\xff", "a\xef\xbf\xbd", "a\xef\xbf\xbd"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lower_case(c.text), c.lower) << c.text;
    EXPECT_EQ(fold_diacritics(c.text), c.folded) << c.text;
  }
}

TEST(UnicodeText, FoldsCompatibilityFormsAndCase) {
  const struct {
    std::string text;
    std::optional<std::string> folded;
  } cases[] = {
      {"ADMIN", "admin"},
      {"\uff21\uff24\uff2d\uff29\uff2e", "admin"},  // full width
      {"\u017fs \u212a", "ss k"},                   // long s, Kelvin sign
      {"\U0001d41a\u2025\uff0f", "a../"},           // mathematical "a", two-dot leader, full-width solidus
      {"Cá NGỪ \u00df", "cá ngừ ss"},               // composed letters stay composed
      {"adm\u0131n", "adm\u0131n"},                 // the dotless i is no compatibility form
      {std::string("a\0B", 3), std::string("a\0b", 3)},
      {"\xc0\xaf", std::nullopt},  // overlong "/"
      {"\xed\xa0\x80", std::nullopt},
      {"\xe9", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(compatibility_fold(c.text), c.folded) << c.text;
}

TEST(UnicodeText, CollapsesWhiteSpaceRunsAndCutsAfterN) {
  const struct {
    std::string text;
    std::size_t max;
    std::string collapsed;
  } cases[] = {
      {"a  \n\t b", 60, "a b"},
      {" \t\n\v\f\r\xc2\x85\xc2\xa0\xe3\x80\x80 ", 60, ""},
      {"\xe3\x80\x80"
       "Cá\xe2\x80\xa8ngừ\xe2\x80\x83",
       60, "Cá ngừ"},
      {"ab cd", 3, "ab "},  // the cut is not trimmed
      {"ừừừừ", 2, "ừừ"},
      {"a\xe2\x80\x8b"
       "b",
       60,
       "a\xe2\x80\x8b"
       "b"},  // a zero-width space is not white space
  };
  for (const auto& c : cases) EXPECT_EQ(collapse_whitespace(c.text, c.max), c.collapsed) << c.text;
}

}  // namespace
}  // namespace pelora
