/*
 * Runs raw receiver lines through validate_sentence and compares both halves of its answer: the
 * sentence cut out of the line and the verdict on its checksum. The table feeds one parameterised
 * test, so each row runs as a test of its own. A second test calls sentence_checksum directly on
 * tiny inputs whose sum can be worked out by hand. In the table a bad or missing checksum still
 * yields a sentence; what yields none is a wrong start, a line too short or a tag block left open.
 */
#include <gtest/gtest.h>

#include "nmea_case_name.h"

#include <optional>
#include <string>

#include "core/nmea/sentence_validator.h"

namespace pelora::nmea {
namespace {

// The checksum defaults to valid, so a row that names no state expects a good sum; a row without a
// sentence never has it compared.
struct ValidateCase {
  const char* name;
  std::string line;
  std::optional<std::string> sentence;  // none: the line is no sentence
  ChecksumState checksum = ChecksumState::valid;
  friend void PrintTo(const ValidateCase& c, std::ostream* os) { *os << c.name; }
};

class ValidateSentence : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(ValidateSentence, YieldsSentenceAndVerdict) {
  const ValidateCase& c = GetParam();
  const auto result = validate_sentence(c.line);
  // A mismatch must stop the test here, because the lines below dereference both optionals; the
  // early return covers rows where both are empty.
  ASSERT_EQ(result.has_value(), c.sentence.has_value());
  if (!result) return;
  EXPECT_EQ(result->sentence, *c.sentence);
  EXPECT_EQ(result->checksum, c.checksum);
}

const std::string kHdt = "$HEHDT,123.4,T*2B";
const std::string kAis = "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A";

INSTANTIATE_TEST_SUITE_P(
    Table, ValidateSentence,
    ::testing::Values(
        ValidateCase{"plain_valid", kHdt, kHdt}, ValidateCase{"blanks_around_removed", "  " + kHdt + "  ", kHdt},
        ValidateCase{"unicode_spaces_around_removed", "\xC2\xA0" + kHdt + "\xE3\x80\x80\t", kHdt},
        ValidateCase{"tag_block_dropped", "\\s:r003669945,c:1241544035*4A\\" + kAis, kAis},
        ValidateCase{"two_tag_blocks_dropped", "\\g:1-2-73874*3A\\ \\s:rORBCOMM000*5B\\" + kAis, kAis},
        ValidateCase{"unclosed_tag_block_no_sentence", "\\s:r003669945,c:1241544035*4A" + kAis, std::nullopt},
        ValidateCase{"five_bytes_no_sentence", "$ABCD", std::nullopt},
        ValidateCase{"six_bytes_missing_checksum", "$ABCDE", "$ABCDE", ChecksumState::missing},
        ValidateCase{"one_hex_digit_bad", "$HEHDT,123.4,T*2", "$HEHDT,123.4,T*2", ChecksumState::bad},
        ValidateCase{"letter_beyond_f_bad", "$HEHDT,123.4,T*2G", "$HEHDT,123.4,T*2G", ChecksumState::bad},
        ValidateCase{"blank_between_digits_bad", "$HEHDT,123.4,T*2 B", "$HEHDT,123.4,T*2 B", ChecksumState::bad},
        ValidateCase{"lower_case_hex_valid", "$HEHDT,123.4,T*2b", "$HEHDT,123.4,T*2b"},
        ValidateCase{"wrong_sum_bad", "$HEHDT,123.4,T*2E", "$HEHDT,123.4,T*2E", ChecksumState::bad},
        // Receiver extras after the checksum leave the last "*" without exactly two digits.
        ValidateCase{"text_after_checksum_bad", "!AIVDM,1,1,,B,:6TMCD1GOS60,0*5B,s36310",
                     "!AIVDM,1,1,,B,:6TMCD1GOS60,0*5B,s36310", ChecksumState::bad},
        ValidateCase{"hash_start_no_sentence", "#HEHDT,123.4,T*2B", std::nullopt},
        ValidateCase{"letter_start_no_sentence", "AIVDM,2,2,1,B,00000000000,2*26", std::nullopt},
        ValidateCase{"only_blanks_no_sentence", "   ", std::nullopt},
        ValidateCase{"only_tag_block_no_sentence", "\\s:x\\", std::nullopt}),
    CaseName{});

// The sum is the XOR of the bytes between the start character and the last "*": "A" is 0x41, "AB"
// is 0x41 ^ 0x42 = 0x03, and "A*B" is 0x03 ^ 0x2A = 0x29.
TEST(SentenceChecksum, SumExcludesStartCharacterAndStar) {
  EXPECT_EQ(sentence_checksum("!A*41"), ChecksumState::valid);
  EXPECT_EQ(sentence_checksum("!AB*03"), ChecksumState::valid);
  EXPECT_EQ(sentence_checksum("!AB"), ChecksumState::missing);
  // The last "*" counts: an earlier one is part of the summed text.
  EXPECT_EQ(sentence_checksum("!A*B*29"), ChecksumState::valid);
}

}  // namespace
}  // namespace pelora::nmea
