/*
 * Feeds NMEA sentences to AisDecoder and checks whether a fault, a pending fragment or a complete
 * message comes back. Single sentences test the checksum, framing, armour and fill bits; lists of
 * sentences then test how fragments are joined, first step by step and then from a table. The last
 * groups test the limits on what may be held, how short a message may be and the bit reader on its
 * own. A decoder keeps unfinished messages between calls, so the decoder tests each make a fresh
 * one, and pending_messages shows what is left in it.
 */
#include <gtest/gtest.h>

#include "nmea_case_name.h"

#include <string>
#include <vector>

#include "ais_test_encoder.h"
#include "core/ais/ais_decoder.h"

namespace pelora::ais {
namespace {

using testing::class_a_position;
using testing::Motion;
using testing::SentenceOptions;
using testing::static_and_voyage;
using testing::to_sentences;
using testing::with_checksum;

// 28 characters of six bits give exactly 168 bits, so the sentences built on it can end in 0 fill
// bits. The checksum 4A spelled out in some cases below belongs to this payload on channel A; a
// change here means changing those literals too.
const std::string kPayload = "15RTgt0PAso;90TKcjM8h6g208CQ";  // a class A report, 168 bits

// Pending and complete results both give an empty optional, so a test that expects no fault has to
// check separately which of the two it got. The fault is copied out, so a temporary result can be
// passed straight in.
std::optional<AisFault> fault_of(const AisDecodeResult& result) {
  if (const auto* fault = std::get_if<AisFault>(&result)) return *fault;
  return std::nullopt;
}

bool is_pending(const AisDecodeResult& result) { return std::holds_alternative<AisPending>(result); }

// The pointer refers into the result passed in. Callers keep that result in a named variable,
// because a pointer into a temporary would dangle at the end of the statement.
const AisComplete* complete_of(const AisDecodeResult& result) { return std::get_if<AisComplete>(&result); }

// gtest finds PrintTo through the type's namespace and shows a case by its name; without it a
// failure would print the raw bytes of the struct.
struct FaultCase {
  const char* name;
  std::string sentence;
  std::optional<AisFault> fault;  // none: the sentence decodes
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class DecoderFraming : public ::testing::TestWithParam<FaultCase> {};

// An accepted sentence and a refused one must both leave nothing waiting. The zero count matters
// for the accepted cases, since fault_of would be empty for a pending result as well.
TEST_P(DecoderFraming, RefusesWhatItCannotRead) {
  AisDecoder decoder;
  const AisDecodeResult result = decoder.decode(GetParam().sentence);
  EXPECT_EQ(fault_of(result), GetParam().fault);
  EXPECT_EQ(decoder.pending_messages(), 0u);
}

// Gives the fields a correct checksum, so that a refused case is refused for the field it is about
// and not for its checksum. The checksum cases write their sentences out by hand instead.
std::string body(std::string_view fields) { return with_checksum(fields); }

// The first five cases are accepted; the rest are grouped by expected fault. Armour runs from 0 to
// W and from backquote to w, so X falls in the gap between the ranges and x lies just past the
// end. Fill bits are a single digit below 6, as six of them would be a whole character. The last
// payload is one character over the cap, though its characters are valid.
INSTANTIATE_TEST_SUITE_P(
    Table, DecoderFraming,
    ::testing::Values(
        FaultCase{"well_formed", body("AIVDM,1,1,,A," + kPayload + ",0"), std::nullopt},
        FaultCase{"dollar_start_and_vdo", with_checksum("AIVDO,1,1,,B," + kPayload + ",0", '$'), std::nullopt},
        FaultCase{"channel_digit_and_sequence_id", body("AIVDM,1,1,7,2," + kPayload + ",0"), std::nullopt},
        FaultCase{"no_channel", body("AIVDM,1,1,,," + kPayload + ",0"), std::nullopt},
        FaultCase{"lower_case_checksum", "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4a", std::nullopt},
        FaultCase{"missing_checksum", "!AIVDM,1,1,,A," + kPayload + ",0", AisFault::checksum},
        FaultCase{"wrong_checksum", "!AIVDM,1,1,,A," + kPayload + ",0*4B", AisFault::checksum},
        FaultCase{"text_after_checksum", "!AIVDM,1,1,,A," + kPayload + ",0*4A,s1234", AisFault::checksum},
        FaultCase{"six_fields", body("AIVDM,1,1,,A," + kPayload), AisFault::framing},
        FaultCase{"eight_fields", body("AIVDM,1,1,,A," + kPayload + ",0,0"), AisFault::framing},
        FaultCase{"other_sentence_type", body("AIVDX,1,1,,A," + kPayload + ",0"), AisFault::framing},
        FaultCase{"bad_talker", body("A-VDM,1,1,,A," + kPayload + ",0"), AisFault::framing},
        FaultCase{"count_zero", body("AIVDM,0,1,,A," + kPayload + ",0"), AisFault::framing},
        FaultCase{"count_ten", body("AIVDM,10,1,,A," + kPayload + ",0"), AisFault::framing},
        FaultCase{"number_zero", body("AIVDM,2,0,1,A," + kPayload + ",0"), AisFault::framing},
        FaultCase{"number_above_count", body("AIVDM,2,3,1,A," + kPayload + ",0"), AisFault::framing},
        FaultCase{"sequence_id_two_digits", body("AIVDM,1,1,12,A," + kPayload + ",0"), AisFault::framing},
        FaultCase{"sequence_id_letter", body("AIVDM,1,1,A,A," + kPayload + ",0"), AisFault::framing},
        FaultCase{"channel_two_letters", body("AIVDM,1,1,,AB," + kPayload + ",0"), AisFault::framing},
        FaultCase{"channel_punctuation", body("AIVDM,1,1,,-," + kPayload + ",0"), AisFault::framing},
        FaultCase{"armour_gap_character", body("AIVDM,1,1,,A,15RTgX0PAso;90TKcjM8h6g208CQ,0"), AisFault::armour},
        FaultCase{"armour_above_w", body("AIVDM,1,1,,A,15RTgx0PAso;90TKcjM8h6g208CQ,0"), AisFault::armour},
        FaultCase{"empty_payload", body("AIVDM,1,1,,A,,0"), AisFault::armour},
        FaultCase{"fill_bits_six", body("AIVDM,1,1,,A," + kPayload + ",6"), AisFault::fill_bits},
        FaultCase{"fill_bits_empty", body("AIVDM,1,1,,A," + kPayload + ","), AisFault::fill_bits},
        FaultCase{"fill_bits_two_digits", body("AIVDM,1,1,,A," + kPayload + ",00"), AisFault::fill_bits},
        FaultCase{"payload_over_cap", body("AIVDM,1,1,,A," + std::string(kMaxPayloadChars + 1, '0') + ",0"),
                  AisFault::too_long}),
    CaseName{});

// A type 5 message has 424 bits: 71 characters with two fill bits. That is long enough for
// to_sentences to split it in two without being asked.
const auto kTypeFive = static_and_voyage(351759000, "EVER DIADEM");

TEST(DecoderFragments, AssemblesTwoSentenceMessage) {
  AisDecoder decoder;
  const auto sentences = to_sentences(kTypeFive);
  ASSERT_EQ(sentences.size(), 2u);
  EXPECT_TRUE(is_pending(decoder.decode(sentences[0])));
  EXPECT_EQ(decoder.pending_messages(), 1u);
  const AisDecodeResult result = decoder.decode(sentences[1]);
  const AisComplete* complete = complete_of(result);
  ASSERT_NE(complete, nullptr);
  ASSERT_TRUE(complete->message.has_value());
  EXPECT_EQ(complete->message->mmsi, 351759000u);
  // The decoder hands the name on with its padding: 11 characters and nine "@" fill the field of
  // 20. Removing them is the work of clean_ais_text in the mapping.
  EXPECT_EQ(complete->message->name, "EVER DIADEM@@@@@@@@@");
  EXPECT_EQ(decoder.pending_messages(), 0u);
}

// Two of the messages share sequence id 3 and two share channel A, so neither the id nor the
// channel alone could tell all three apart. A decoder that used only one of them as its key would
// never reach three pending messages.
TEST(DecoderFragments, KeepsChannelsAndSequenceIdsApart) {
  AisDecoder decoder;
  const auto on_a = to_sentences(static_and_voyage(1, "ON A"), SentenceOptions{.channel = 'A', .sequence_id = '3'});
  const auto on_b = to_sentences(static_and_voyage(2, "ON B"), SentenceOptions{.channel = 'B', .sequence_id = '3'});
  const auto seq_4 = to_sentences(static_and_voyage(3, "SEQ 4"), SentenceOptions{.channel = 'A', .sequence_id = '4'});
  EXPECT_TRUE(is_pending(decoder.decode(on_a[0])));
  EXPECT_TRUE(is_pending(decoder.decode(on_b[0])));
  EXPECT_TRUE(is_pending(decoder.decode(seq_4[0])));
  EXPECT_EQ(decoder.pending_messages(), 3u);
  std::vector<std::uint32_t> completed;
  // The messages finish in another order than they began, B3, A4, A3, so the MMSIs must come out
  // as 2, 3, 1. Joining by order of arrival would mix their halves.
  for (const auto* last : {&on_b[1], &seq_4[1], &on_a[1]}) {
    const AisDecodeResult result = decoder.decode(*last);
    const AisComplete* complete = complete_of(result);
    ASSERT_NE(complete, nullptr);
    ASSERT_TRUE(complete->message.has_value());
    completed.push_back(complete->message->mmsi);
  }
  EXPECT_EQ(completed, (std::vector<std::uint32_t>{2, 3, 1}));
}

// The defaults suit a fault that leaves nothing behind: mmsi is read only when no fault is
// expected, and pending_after is zero unless a case says that an earlier message survives.
struct SequenceCase {
  const char* name;
  std::vector<std::string> sentences;
  std::optional<AisFault> last_fault;  // none: the last sentence completes a message
  std::uint32_t mmsi = 0;              // of the completed message
  std::size_t pending_after = 0;
  friend void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }
};

class DecoderSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(DecoderSequences, AssemblesOnlyInOrder) {
  const SequenceCase& c = GetParam();
  AisDecoder decoder;
  AisDecodeResult result = AisPending{};
  // Only the last sentence's result is judged; what the earlier ones did shows in that result and
  // in the pending count.
  for (const std::string& sentence : c.sentences) result = decoder.decode(sentence);
  EXPECT_EQ(fault_of(result), c.last_fault);
  if (!c.last_fault) {
    const AisComplete* complete = complete_of(result);
    ASSERT_NE(complete, nullptr);
    ASSERT_TRUE(complete->message.has_value());
    EXPECT_EQ(complete->message->mmsi, c.mmsi);
  }
  EXPECT_EQ(decoder.pending_messages(), c.pending_after);
}

const auto kFirst = to_sentences(static_and_voyage(111, "FIRST"));
const auto kSecond = to_sentences(static_and_voyage(222, "SECOND"));
// 30 characters a sentence split the 71 of a type 5 message into 30, 30 and 11, which gives a
// middle fragment to leave out.
const auto kThree = to_sentences(static_and_voyage(333, "THREE"), SentenceOptions{.max_payload_chars = 30});
const auto kOwn = to_sentences(static_and_voyage(444, "OWN"), SentenceOptions{.own = true});

// A fragment out of order also costs the message that was waiting: after 1 of 3 and then 3 of 3
// nothing is pending. In fragment_count_changes the number 2 is the one due, but the total goes
// from 3 to 2, so it is refused all the same. A single sentence or one with a bad checksum leaves
// the waiting fragment in place, hence the final 1 in those two cases.
INSTANTIATE_TEST_SUITE_P(
    Table, DecoderSequences,
    ::testing::Values(
        SequenceCase{"new_first_fragment_replaces", {kFirst[0], kSecond[0], kSecond[1]}, std::nullopt, 222},
        SequenceCase{"orphan_last_fragment", {kFirst[1]}, AisFault::fragment_sequence},
        SequenceCase{"repeated_last_fragment", {kFirst[0], kFirst[1], kFirst[1]}, AisFault::fragment_sequence},
        SequenceCase{"skipped_middle_fragment", {kThree[0], kThree[2]}, AisFault::fragment_sequence},
        SequenceCase{"three_fragments_in_order", {kThree[0], kThree[1], kThree[2]}, std::nullopt, 333},
        SequenceCase{"fragment_count_changes", {kThree[0], kFirst[1]}, AisFault::fragment_sequence},
        SequenceCase{"vdm_then_vdo", {kFirst[0], kOwn[1]}, AisFault::fragment_sequence},
        SequenceCase{"single_sentence_leaves_pending_alone",
                     {kFirst[0], to_sentences(class_a_position(1, 555, 0, Motion{}))[0]},
                     std::nullopt,
                     555,
                     1},
        SequenceCase{
            "faulty_fragment_leaves_pending_alone", {kFirst[0], "!AIVDM,2,2,1,A,00,0*00"}, AisFault::checksum, 0, 1}),
    CaseName{});

// The cap holds for the joined message, not just for one sentence. The two halves fill it exactly,
// which needs an even kMaxPayloadChars, and the single character of the third sentence goes over.
// The fragments held so far must be dropped with it.
TEST(DecoderBounds, MessageLongerThanCapIsRefusedAndForgotten) {
  AisDecoder decoder;
  const std::string half(kMaxPayloadChars / 2, '0');
  EXPECT_TRUE(is_pending(decoder.decode(with_checksum("AIVDM,3,1,1,A," + half + ",0"))));
  EXPECT_TRUE(is_pending(decoder.decode(with_checksum("AIVDM,3,2,1,A," + half + ",0"))));
  EXPECT_EQ(fault_of(decoder.decode(with_checksum("AIVDM,3,3,1,A,0,0"))), AisFault::too_long);
  EXPECT_EQ(decoder.pending_messages(), 0u);
}

// The slots are 62 channel characters or none, times ten sequence ids or none: 63 x 11 = 693.
// Rounds two and three send a first fragment to slots already taken, which must replace the old
// one and not add to it.
TEST(DecoderBounds, OnePendingMessagePerSlotWhateverArrives) {
  AisDecoder decoder;
  const std::string ids = "0123456789";
  const std::string channels = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int round = 0; round < 3; ++round) {
    // The NUL stands for an empty field. It is added as a string of length one because a NUL in a
    // literal would be taken for its end.
    for (const char channel : channels + std::string(1, '\0')) {
      for (const char id : ids + std::string(1, '\0')) {
        std::string fields = "AIVDM,9,1,";
        if (id != '\0') fields += id;
        fields += ",";
        if (channel != '\0') fields += channel;
        fields += "," + std::string(100, 'w') + ",0";
        ASSERT_TRUE(is_pending(decoder.decode(with_checksum(fields))));
      }
    }
  }
  EXPECT_EQ(decoder.pending_messages(), kMaxPendingMessages);
  // Exactly 100 characters a slot after three rounds shows that the replaced payloads were let go,
  // not just left uncounted.
  EXPECT_EQ(decoder.pending_payload_chars(), kMaxPendingMessages * 100u);
  decoder.reset();
  EXPECT_EQ(decoder.pending_messages(), 0u);
}

struct LengthCase {
  const char* name;
  testing::BitWriter message;
  bool decodes;
  friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
};

class DecoderLengths : public ::testing::TestWithParam<LengthCase> {};

// A complete message shorter than its type needs is not a fault of the sentence: it is
// a message the application cannot use.
TEST_P(DecoderLengths, TooShortForItsTypeIsNotUsed) {
  AisDecoder decoder;
  const auto sentences = to_sentences(GetParam().message);
  AisDecodeResult result = AisPending{};
  for (const auto& sentence : sentences) result = decoder.decode(sentence);
  const AisComplete* complete = complete_of(result);
  ASSERT_NE(complete, nullptr) << sentences.back();
  EXPECT_EQ(complete->message.has_value(), GetParam().decodes);
}

testing::BitWriter truncated(testing::BitWriter message, std::size_t bits) { return message.truncate(bits); }

// The values play no part in the length cases, which look only at whether a message comes out.
const Motion kMotion{.sog = 85, .lon = 63, .lat = 27, .cog = 450, .heading = 44};

// Pairs on either side of a limit fix the shortest usable length: 163 bits for class A, 420 for
// type 5, 168 for type 18, 312 for type 19 and 160 for part A of type 24. The part 2 case is long
// enough, 6 + 32 + 2 + 128 = 168 bits, and fails because only parts 0 and 1 exist. Two bits cannot
// even hold the six-bit type number.
INSTANTIATE_TEST_SUITE_P(
    Table, DecoderLengths,
    ::testing::Values(LengthCase{"class_a_168", class_a_position(1, 1, 0, kMotion), true},
                      LengthCase{"class_a_163", truncated(class_a_position(1, 1, 0, kMotion), 163), true},
                      LengthCase{"class_a_162", truncated(class_a_position(1, 1, 0, kMotion), 162), false},
                      LengthCase{"class_a_header_only", truncated(class_a_position(3, 1, 0, kMotion), 38), false},
                      LengthCase{"type_5_420", truncated(static_and_voyage(1, "A"), 420), true},
                      LengthCase{"type_5_419", truncated(static_and_voyage(1, "A"), 419), false},
                      LengthCase{"class_b_168", testing::class_b_position(1, kMotion), true},
                      LengthCase{"class_b_167", truncated(testing::class_b_position(1, kMotion), 167), false},
                      LengthCase{"type_19_312", testing::extended_class_b(1, kMotion, "B"), true},
                      LengthCase{"type_19_311", truncated(testing::extended_class_b(1, kMotion, "B"), 311), false},
                      LengthCase{"type_24a_160", testing::static_data_a(1, "C"), true},
                      LengthCase{"type_24a_159", truncated(testing::static_data_a(1, "C"), 159), false},
                      LengthCase{"type_24b_167", truncated(testing::static_data_b(1), 167), false},
                      LengthCase{"type_24_part_2", testing::BitWriter().put(24, 6).put(0, 32).put(2, 2).put(0, 128),
                                 false},
                      LengthCase{"two_bits", testing::BitWriter().put(1, 2), false}),
    CaseName{});

TEST(AisBits, ReadsFieldsAcrossByteBoundaries) {
  AisBits bits;
  ASSERT_TRUE(bits.append("w0w0w0"));  // 111111 000000 repeated
  EXPECT_EQ(bits.unsigned_at(0, 6), 63u);
  // Bits 3 to 5 are the last ones of the first character and bits 6 to 8 the first zeros of the
  // second, which gives 111000.
  EXPECT_EQ(bits.unsigned_at(3, 6), 0b111000u);
  EXPECT_EQ(bits.signed_at(0, 6), -1);
  EXPECT_EQ(bits.signed_at(6, 6), 0);
  // 32 bits from bit 4 end at bit 35 and so touch five bytes, more than a 32-bit buffer could
  // gather.
  EXPECT_EQ(bits.unsigned_at(4, 32), 0b11000000111111000000111111000000u);
  // Six characters are 36 bits, and 36 - 5 leaves 31. Dropping 32 more than exist must then be
  // refused, not wrap the size round.
  EXPECT_TRUE(bits.drop_fill_bits(5));
  EXPECT_EQ(bits.size(), 31u);
  EXPECT_FALSE(bits.drop_fill_bits(32));
  EXPECT_FALSE(bits.append("X"));
}

}  // namespace
}  // namespace pelora::ais
