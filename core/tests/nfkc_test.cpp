#include "core/base/nfkc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/base/unicode_text.h"
#include "core/tests/glib_fold_reference.h"

namespace pelora {
namespace {

// Characters where normalization has something to do: marks of many combining classes
// (in and out of order, one that decomposes into two, one that case folding maps to a
// letter), Hangul letters and syllables, starters that compose with a starter,
// compatibility forms, composition exclusions, letters whose case folding takes more
// characters, a NUL and bytes that are no UTF-8.
const std::vector<std::string>& pieces() {
  static const std::vector<std::string> kPieces = {
      "a",
      "e",
      "E",
      "i",
      "I",
      "K",
      "s",
      "<",
      "=",
      "/",
      ".",
      " ",
      "\u0300",
      "\u0301",
      "\u0302",
      "\u0308",
      "\u0316",
      "\u0323",
      "\u0327",
      "\u0334",
      "\u0338",
      "\u0340",
      "\u0344",
      "\u0345",
      "\u05B0",
      "\u05B8",
      "\u0F71",
      "\u0F72",
      "\u0F73",
      "\u0F74",
      "\u1100",
      "\u1161",
      "\u11A8",
      "\uAC00",
      "\uAC01",
      "\u0B47",
      "\u0B3E",
      "\u0B56",
      "\u0B57",
      "\u0CC6",
      "\u0CC2",
      "\u0CD5",
      "\u0DD9",
      "\u0DCF",
      "\u0DCA",
      "\u1B05",
      "\u1B35",
      "\u3099",
      "\u309A",
      "\u304B",
      "\u30CF",
      "\u3300",
      "\uFB03",
      "\uFDFA",
      "\u2126",
      "\u212B",
      "\u212A",
      "\u017F",
      "\u00DF",
      "\u1E9E",
      "\u0130",
      "\u0131",
      "\u03A3",
      "\u03C2",
      "\u0390",
      "\u1F80",
      "\u1E0A",
      "\u01C4",
      "\uFF21",
      "\uFF0F",
      "\u2460",
      "\u00C5",
      "\u0958",
      "\u2ADC",
      "\u0F43",
      "\u00AD",
      "\u200B",
      "\uFEFF",
      "\uFFFE",
      "\U0001D15E",
      "\U0001D41A",
      "\U0010FFFF",
      std::string(1, '\0'),
      "\xC0\xAF",
      "\xE9",
  };
  return kPieces;
}

std::vector<std::string> generated_texts(std::size_t count) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> length(0, 24);
  std::uniform_int_distribution<std::size_t> which(0, pieces().size() - 1);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < count; ++i) {
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) text += pieces()[which(random)];
    texts.push_back(std::move(text));
  }
  return texts;
}

// The fold is built from GLib's character tables, not its whole-text calls: it must
// give what those give on every text.
TEST(Nfkc, AgreesWithGLibsWholeTextNormalization) {
  std::vector<std::string> texts = {
      "a\u0301\u0316",              // out of canonical order
      "a\u0316\u0301\u0316\u0301",  // a mark composes past one of a lower class
      "a\u0316\u0316\u0301\u0301",
      "\u1E0A\u0323",        // D with dot above, then dot below: reordered and recomposed
      "\u1100\u1161\u11A8",  // Hangul letters into one syllable
      "\uAC00\u11A8",
      "\u0B47\u0B3E\u0B57",  // starters that compose
      "\u0DD9\u0DCF\u0DCA",
      "\u304B\u3099\u30CF\u309A\u3300",
      "\u0344\u0301\u0F73\u0F71",  // marks that decompose into marks
      "I\u0307\u0130\u0131",
      "\uFDFA\uFB03\u1F80\u0345",
      "\u0958\u2ADC\U0001D15E",  // composition exclusions stay decomposed
      "\u0301\u0316a",           // marks before any starter
  };
  // A long run of marks of a few classes, equal ones in their written order.
  std::string run = "o";
  for (int i = 0; i < 40; ++i)
    run += std::vector<std::string>{"\u0300", "\u0316", "\u0301", "\u0323", "\u0308"}[i * 7 % 5];
  texts.push_back(run);
  for (const auto& text : generated_texts(20000)) texts.push_back(text);
  for (const std::string& text : texts) {
    EXPECT_EQ(compatibility_fold(text), reference::glib_compatibility_fold(text)) << text;
    if (is_valid_utf8(text) && text.find('\0') == std::string::npos) {
      EXPECT_EQ(nfkc(text), reference::glib_nfkc(text)) << text;
    }
  }
}

// ASCII text is folded without the tables: no ASCII character decomposes or composes
// with another, and case folding keeps it ASCII.
TEST(Nfkc, AsciiFoldsToItsLowerCase) {
  for (int first = 0; first < 0x80; ++first) {
    for (int second = 0; second < 0x80; ++second) {
      const std::string text{static_cast<char>(first), static_cast<char>(second)};
      ASSERT_EQ(compatibility_fold(text), reference::glib_compatibility_fold(text)) << first << " " << second;
      ASSERT_EQ(compatibility_fold(text), ascii_lower(text));
    }
  }
}

std::string repeated(std::string_view piece, std::size_t bytes) {
  std::string out;
  while (out.size() + piece.size() <= bytes) out += piece;
  return out;
}

// A MiB of marks in alternating classes, of letters each followed by a mark they compose
// with, of Hangul letters: GLib's own calls take minutes on such texts, this takes
// well under a second (run under the test's time limit, these cases catch a step whose
// time grows with the square of the text).
TEST(Nfkc, LongRunsOfMarksAndComposingPairsAreFoldedInLinearTime) {
  constexpr std::size_t kMiB = 1 << 20;
  const std::string marks = repeated("\u0301\u0316", kMiB);
  const std::size_t pairs = marks.size() / 4;
  EXPECT_EQ(compatibility_fold("a" + marks),
            "\u00E1" + repeated("\u0316", pairs * 2) + repeated("\u0301", (pairs - 1) * 2));
  const std::string letters = repeated("E\u0301", kMiB);
  EXPECT_EQ(compatibility_fold(letters), repeated("\u00E9", letters.size() / 3 * 2));
  const std::string hangul = repeated("\u1100\u1161\u11A8", kMiB);
  EXPECT_EQ(compatibility_fold(hangul), repeated("\uAC01", hangul.size() / 9 * 3));
}

}  // namespace
}  // namespace pelora
