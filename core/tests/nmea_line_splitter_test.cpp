/*
 * Pushes chunks of bytes through a `LineSplitter` and checks the lines handed out, the count of
 * dropped bytes and the unfinished line that remains. The splitter keeps its state between calls,
 * so a sentence or an overlong line may span several chunks. The last test covers
 * `ends_with_checksum`, which recognises a complete sentence by its form.
 */
#include <gtest/gtest.h>

#include "nmea_case_name.h"

#include <string>
#include <vector>

#include "core/nmea/line_splitter.h"

namespace pelora::nmea {
namespace {

using Lines = std::vector<std::string>;

const std::string kAis = "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A";

struct SplitCase {
  const char* name;
  std::vector<std::string> chunks;
  Lines lines;
  std::uint64_t dropped = 0;
  std::string partial;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, CutsChunksIntoLines) {
  const SplitCase& c = GetParam();
  // One splitter for all chunks of a case; a new one for each chunk would lose the partial line.
  LineSplitter splitter;
  Lines lines;
  for (const std::string& chunk : c.chunks) {
    for (std::string& line : split_lines(splitter, chunk)) lines.push_back(std::move(line));
  }
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(splitter.dropped_bytes(), c.dropped);
  EXPECT_EQ(splitter.partial_line(), c.partial);
}

// An overlong line adds 1024 to the count, not its full length: both 1100 characters and twice 700
// give 1024. Control bytes still count while discarding, so 1030 characters and two control bytes
// give 1026. The explicit length 13 keeps the NUL inside the literal, which would otherwise end
// the string there.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitLines,
    ::testing::Values(
        SplitCase{"crlf_ends_one_line", {kAis + "\r\n"}, {kAis}, 0, ""},
        SplitCase{"glued_sentences_split_at_start_character", {kAis + kAis + "\n"}, {kAis, kAis}, 0, ""},
        SplitCase{"glued_gps_after_ais", {kAis + "$GPHDT,123.4,T*31\n"}, {kAis, "$GPHDT,123.4,T*31"}, 0, ""},
        // A "$" inside a sentence that has no checksum yet does not split it.
        SplitCase{"start_character_without_checksum_kept", {"$GPTXT,a$b\n"}, {"$GPTXT,a$b"}, 0, ""},
        SplitCase{"chunk_ends_mid_sentence", {kAis.substr(0, 20)}, {}, 0, kAis.substr(0, 20)},
        SplitCase{"next_chunk_completes_line", {kAis.substr(0, 20), kAis.substr(20) + "\n"}, {kAis}, 0, ""},
        SplitCase{"empty_lines_never_handed_out", {"\r\n\n\r\r\n"}, {}, 0, ""},
        SplitCase{"overlong_line_dropped_then_next_line_normal",
                  {std::string(1100, 'x') + "\n" + kAis + "\n"},
                  {kAis},
                  1024,
                  ""},
        SplitCase{
            "exactly_1024_characters_is_a_line", {std::string(1024, 'y') + "\n"}, {std::string(1024, 'y')}, 0, ""},
        SplitCase{
            "overlong_line_across_chunks", {std::string(700, 'x'), std::string(700, 'x'), "\nok\n"}, {"ok"}, 1024, ""},
        SplitCase{"nul_tab_and_high_byte_dropped_and_counted",
                  {std::string("$GP\0HD\tT,1\xC3,T", 13) + "\n"},
                  {"$GPHDT,1,T"},
                  3,
                  ""},
        SplitCase{"control_bytes_counted_in_discard_mode", {std::string(1030, 'x') + "\x01\x02\n"}, {}, 1026, ""}),
    CaseName{});

TEST(SplitLines, PartialNeverExceedsLimitAndCanBeTaken) {
  LineSplitter splitter;
  EXPECT_TRUE(split_lines(splitter, std::string(5000, 'z')).empty());
  EXPECT_LE(splitter.partial_line().size(), kMaxLineLength);
  EXPECT_TRUE(splitter.discarding());

  // Leaves discard mode without waiting for a line end; otherwise the next text would be thrown
  // away as the rest of the long line.
  splitter.reset();
  EXPECT_TRUE(split_lines(splitter, "$GPHDT,1").empty());
  // Taking the partial line also empties it, as the next check shows.
  EXPECT_EQ(splitter.take_partial_line(), "$GPHDT,1");
  EXPECT_EQ(splitter.partial_line(), "");
  EXPECT_EQ(splitter.dropped_bytes(), 1024u);  // reset keeps the count
}

// Needs a start character, here "!", "$" or a backslash, and exactly two hex digits of either case
// after the star. The value is not compared: "$A*0f" passes although the checksum of "A" is 41.
TEST(EndsWithChecksum, RecognisesWholeSentences) {
  EXPECT_TRUE(ends_with_checksum(kAis));
  EXPECT_TRUE(ends_with_checksum("$A*0f"));
  EXPECT_TRUE(ends_with_checksum("\\s:x*1A"));
  EXPECT_FALSE(ends_with_checksum("*4A"));
  EXPECT_FALSE(ends_with_checksum("#AIVDM*4A"));
  EXPECT_FALSE(ends_with_checksum("$GPHDT*4G"));
  EXPECT_FALSE(ends_with_checksum("$GPHDT,1*4"));
}

}  // namespace
}  // namespace pelora::nmea
