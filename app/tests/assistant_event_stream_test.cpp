/*
 * Feeds server-sent event text to EventStreamReader in pieces and compares the JSON events it
 * hands to the callback. The reader keeps unfinished bytes between feeds, so a result must not
 * depend on where the pieces were cut. The callback's return value decides whether reading goes
 * on, and feed reports more, stopped or too_long. The remaining tests cover the limits on pending
 * bytes and on nesting depth.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/assistant/event_stream_reader.h"

namespace pelora {
namespace {

using Outcome = EventStreamReader::Outcome;

// Feeds the pieces in order and returns the compact JSON of every event handed over.
std::vector<std::string> read_events(const std::vector<std::string>& pieces, Outcome* last = nullptr) {
  // Each call has its own reader, so bytes left pending by one case cannot leak into the next.
  EventStreamReader reader;
  std::vector<std::string> events;
  Outcome outcome = Outcome::more;
  for (const auto& piece : pieces) {
    outcome = reader.feed(piece, [&](Json& event) {
      events.push_back(event.dump());
      return true;
    });
  }
  if (last != nullptr) *last = outcome;
  return events;
}

// The expected events are in dump() form, so the number 1 is written "1" and a string keeps its
// quotes.
struct FramingCase {
  const char* name;
  std::vector<std::string> pieces;
  std::vector<std::string> events;
};

TEST(EventStreamReader, FramingTable) {
  // In the mixed case the earliest separator of either kind has to end the event. Looking for a
  // line feed pair first would join 1 and 2 into one event that is not valid JSON, and both would
  // be lost.
  const std::vector<FramingCase> cases = {
      {"one event over three pieces", {"data: {\"a\"", ":1}\n", "\n"}, {R"({"a":1})"}},
      {"two events in one piece", {"data: 1\n\ndata: 2\n\n"}, {"1", "2"}},
      {"crlf separators", {"data: 1\r\n\r\ndata: 2\r\n\r\n"}, {"1", "2"}},
      {"mixed separators, the first one wins", {"data: 1\r\n\r\ndata: 2\n\ndata: 3\r\n\r\n"}, {"1", "2", "3"}},
      {"lf pair inside a crlf event", {"data: 1\r\n\ndata: 2\r\n\r\n"}, {"1", "2"}},
      {"no blank after the colon", {"data:{\"a\":1}\n\n"}, {R"({"a":1})"}},
      {"many blanks and a tab after the colon", {"data: \t   {\"a\":1}\n\n"}, {R"({"a":1})"}},
      {"two data lines joined by a line break", {"data: [1,\ndata: 2]\n\n"}, {"[1,2]"}},
      {"other fields ignored", {"event: x\nid: 7\n: comment\ndata: 5\n\n"}, {"5"}},
      {"no data line skipped", {"event: ping\n\ndata: 6\n\n"}, {"6"}},
      {"end marker skipped", {"data: [DONE]\n\n"}, {}},
      {"not JSON skipped", {"data: {\"a\":\n\ndata: 7\n\n"}, {"7"}},
      {"unfinished event waits", {"data: 1\n\ndata: 2\n"}, {"1"}},
      {"separator split across pieces", {"data: 1\r", "\n\r", "\n", "data: 2\n", "\n"}, {"1", "2"}},
      {"invalid UTF-8 replaced", {"data: \"a\xff\"\n\n"}, {"\"a\xEF\xBF\xBD\""}},
      {"capital DATA is not a data line", {"DATA: 1\n\n"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_events(c.pieces), c.events) << c.name;
  }
}

TEST(EventStreamReader, ACutAnywhereGivesTheSameEvents) {
  // Multi-byte characters of two and four bytes, both separators.
  const std::string body =
      "data: {\"delta\":\"Hạ Long 🐟\"}\r\n\r\n"
      "event: x\ndata: {\"delta\":\"cá thu\"}\n\n"
      "data: [DONE]\n\n";
  const std::vector<std::string> expected = {R"({"delta":"Hạ Long 🐟"})", R"({"delta":"cá thu"})"};
  // The cut runs from 0 to the full size, so an empty first or last piece is tried too. Cuts
  // inside a character or a separator show that bytes must be joined before the text is decoded or
  // split.
  for (std::size_t cut = 0; cut <= body.size(); ++cut) {
    EXPECT_EQ(read_events({body.substr(0, cut), body.substr(cut)}), expected) << "cut at " << cut;
  }
  std::vector<std::string> bytes;
  for (char c : body) bytes.emplace_back(1, c);
  EXPECT_EQ(read_events(bytes), expected);
}

TEST(EventStreamReader, TheHandlerCanStopTheReading) {
  EventStreamReader reader;
  int seen = 0;
  // The first event makes seen 1, and 1 < 1 is false, so the second event in the same piece is
  // never handed over.
  const auto outcome = reader.feed("data: 1\n\ndata: 2\n\n", [&](Json&) { return ++seen < 1; });
  EXPECT_EQ(outcome, Outcome::stopped);
  EXPECT_EQ(seen, 1);
}

TEST(EventStreamReader, APendingEventMayNotPassItsLimit) {
  EventStreamReader reader;
  const std::string mebibyte(1024 * 1024, 'x');
  Outcome outcome = reader.feed("data: \"", [](Json&) { return true; });
  // The opening quote is never followed by a separator, so the bytes only pile up. Eight rounds of
  // one mebibyte bound the loop should the limit fail to act.
  for (int i = 0; i < 8 && outcome == Outcome::more; ++i) outcome = reader.feed(mebibyte, [](Json&) { return true; });
  EXPECT_EQ(outcome, Outcome::too_long);
  EXPECT_GT(reader.pending_bytes(), EventStreamReader::kMaxPendingEvent);

  // Complete events never count against it, however many pass through.
  EventStreamReader busy(64);
  int seen = 0;
  // Each event takes 15 bytes, so 15000 pass through a reader limited to 64. This works only if
  // finished events are released.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(busy.feed("data: {\"n\":1}\n\n", [&](Json&) { return ++seen > 0; }), Outcome::more);
  }
  EXPECT_EQ(seen, 1000);
  EXPECT_EQ(busy.pending_bytes(), 0u);
}

TEST(EventStreamReader, DeeplyNestedDataIsRefused) {
  auto nested = [](int depth) { return "data: " + std::string(depth, '[') + std::string(depth, ']') + "\n\n"; };
  // The limit is inclusive: exactly kMaxJsonDepth levels pass, and one more yields no event.
  EXPECT_EQ(read_events({nested(static_cast<int>(kMaxJsonDepth))}).size(), 1u);
  EXPECT_TRUE(read_events({nested(static_cast<int>(kMaxJsonDepth) + 1)}).empty());
  EXPECT_TRUE(read_events({nested(1000000)}).empty());
  // Brackets inside strings are text, not nesting.
  EXPECT_EQ(read_events({"data: \"" + std::string(1000, '[') + "\"\n\n"}).size(), 1u);
}

}  // namespace
}  // namespace pelora
