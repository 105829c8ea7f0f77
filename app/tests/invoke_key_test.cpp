/*
 * Checks that Z85 encoding turns every four bytes into five characters and refuses other lengths,
 * and that generated invoke keys have a fixed length, stay inside the Z85 alphabet and differ
 * between calls.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "app/lib/invoke_key.h"

namespace pelora {
namespace {

TEST(Z85, EncodesTheRfcVectorAndZeroGroups) {
  const struct {
    // Each group is read as one big-endian number and written in base 85: 0xFFFFFFFF gives the
    // digits 82, 23, 54, 12, 0.
    std::vector<std::uint8_t> bytes;
    const char* text;
  } cases[] = {
      {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},
      {{0, 0, 0, 0}, "00000"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    auto text = z85_encode(c.bytes);
    ASSERT_TRUE(text.ok()) << c.text;
    EXPECT_EQ(*text, c.text);
  }
}

TEST(Z85, RefusesALengthThatIsNoMultipleOfFour) {
  const std::array<std::uint8_t, 5> bytes{1, 2, 3, 4, 5};
  EXPECT_FALSE(z85_encode(bytes).ok());
}

TEST(InvokeKey, IsTwentyAlphabetCharactersAndFreshEachTime) {
  auto first = generate_invoke_key();
  auto second = generate_invoke_key();
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->size(), kInvokeKeyLength);
  EXPECT_EQ(first->find_first_not_of(kZ85Alphabet), std::string::npos) << *first;
  EXPECT_NE(*first, *second);
}

}  // namespace
}  // namespace pelora
