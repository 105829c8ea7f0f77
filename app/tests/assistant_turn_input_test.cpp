#include "app/assistant/turn_input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

Json message(const std::string& text) {
  return {{"type", "message"},
          {"role", "assistant"},
          {"content", Json::array({{{"type", "output_text"}, {"text", text}}})}};
}

std::string text_of(const Json& item) { return item["content"][0]["text"].get<std::string>(); }

Json items_of(const TurnInput& input) {
  std::string text;
  input.write_json_text(text);
  EXPECT_EQ(text.size(), input.json_text_bytes());
  return Json::parse(text);
}

TEST(TurnInput, ALongTextKeepsItsFirstCharactersWholeAndTheShapeStays) {
  std::string long_text;
  for (int i = 0; i < 1000; ++i) long_text += "ỏ";  // three bytes each
  const Json item = {{"type", "reasoning"},
                     {"encrypted", long_text},
                     {"n", 3},
                     {"summary", Json::array({{{"type", "summary_text"}, {"text", "short"}}})}};
  const std::string text = shortened_json_text(item);
  const Json shortened = Json::parse(text);
  std::string kept;
  for (std::size_t i = 0; i < kShortenedTextChars; ++i) kept += "ỏ";
  EXPECT_EQ(shortened["encrypted"], kept + "…");
  Json rest = shortened;
  rest.erase("encrypted");
  Json expected = item;
  expected.erase("encrypted");
  EXPECT_EQ(rest, expected);
  EXPECT_EQ(text, to_json_text(shortened));  // the form every item goes out in
}

TEST(TurnInput, TheModelsOldestItemsAreShortenedFirstAndOwnItemsNever) {
  const std::string third(kCarriedItemBudget / 3, 'a');
  const std::string own_text(kCarriedItemBudget * 2, 'q');
  TurnInput input;
  input.push(message(own_text));
  input.push_carried(message("1" + third));
  input.push_carried(message("2" + third));
  EXPECT_EQ(text_of(items_of(input)[1]), "1" + third);  // two thirds fit
  input.push_carried(message("3" + third));
  input.push_carried(message("4" + third));
  const Json items = items_of(input);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(text_of(items[0]), own_text);
  EXPECT_EQ(text_of(items[1]), "1" + std::string(kShortenedTextChars - 1, 'a') + "…");
  EXPECT_EQ(text_of(items[2]), "2" + std::string(kShortenedTextChars - 1, 'a') + "…");
  EXPECT_EQ(text_of(items[3]), "3" + third);
  EXPECT_EQ(text_of(items[4]), "4" + third);
  EXPECT_LE(input.carried_bytes(), kCarriedItemBudget);
}

TEST(TurnInput, ItemsWhoseBulkIsNoLongTextAreLeftOutOldestFirst) {
  const auto many_short = [](const std::string& tag) {
    Json content = Json::array();
    for (std::size_t bytes = 0; bytes < kCarriedItemBudget / 2; bytes += 40) {
      content.push_back({{"type", "output_text"}, {"text", tag}});
    }
    return Json{{"type", "message"}, {"role", "assistant"}, {"content", content}};
  };
  TurnInput input;
  input.push(message("question"));
  input.push_carried(many_short("a"));
  input.push_carried(many_short("b"));
  input.push(message("own"));
  input.push_carried(many_short("c"));
  const Json items = items_of(input);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(text_of(items[0]), "question");
  EXPECT_EQ(text_of(items[1]), "b");
  EXPECT_EQ(text_of(items[2]), "own");
  EXPECT_EQ(text_of(items[3]), "c");
  EXPECT_LE(input.carried_bytes(), kCarriedItemBudget);
}

Json call(const std::string& id, const std::string& arguments) {
  return {{"type", "function_call"}, {"id", "fc_" + id},       {"call_id", id},
          {"name", "show_chart"},    {"arguments", arguments}, {"status", "completed"}};
}

// The item as sent, with the arguments it went back with in place of `arguments`.
Json with_arguments(Json item, const std::string& arguments) {
  item["arguments"] = arguments;
  return item;
}

TEST(TurnInput, TheArgumentsOfCallsThatRanCountAndTheOldestAreShortenedFirstKeepingIdAndName) {
  const std::string quarter(kCarriedItemBudget / 4, 'a');
  const auto long_arguments = [&](const std::string& tag) { return R"({"n":1,"title":")" + tag + quarter + R"("})"; };
  const std::string cut = std::string(kShortenedTextChars - 1, 'a') + "…";
  const Json c1 = call("c1", long_arguments("1"));
  const Json c3 = call("c3", "x" + quarter);  // not JSON: its tool read {}
  const Json c4 = call("c4", long_arguments("4"));
  TurnInput input;
  input.push(message("question"));
  input.push_call(c1);
  input.push_carried(message("2" + quarter));
  input.push_call(c3);
  EXPECT_EQ(items_of(input)[1], c1);  // three quarters fit
  input.push_call(c4);
  input.push_carried(message("5" + quarter));
  input.push_carried(message("6" + quarter));
  const Json items = items_of(input);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[1], with_arguments(c1, R"({"n":1,"title":"1)" + cut + R"("})"));
  EXPECT_EQ(text_of(items[2]), "2" + cut);
  EXPECT_EQ(items[3], with_arguments(c3, "{}"));
  EXPECT_EQ(items[4], c4);
  EXPECT_EQ(text_of(items[5]), "5" + quarter);
  EXPECT_EQ(text_of(items[6]), "6" + quarter);
  EXPECT_LE(input.carried_bytes(), kCarriedItemBudget);
}

TEST(TurnInput, ArgumentsWhoseBulkIsNoLongTextGoBackAsAnEmptyObjectOldestFirstAndTheCallStays) {
  const auto many_numbers = [](std::size_t bytes) {
    std::string text = R"({"a":[)";
    while (text.size() < bytes) text += "1,";
    return text + "1]}";
  };
  const Json c1 = call("c1", many_numbers(kCarriedItemBudget * 2 / 5));
  const Json c2 = call("c2", many_numbers(kCarriedItemBudget * 2 / 5));
  const Json c3 = call("c3", many_numbers(kCarriedItemBudget * 2 / 5));
  Json short_texts = Json::array();
  for (int i = 0; i < 10000; ++i) short_texts.push_back({{"type", "output_text"}, {"text", "b"}});
  TurnInput input;
  input.push(message("question"));
  input.push_carried({{"type", "message"}, {"role", "assistant"}, {"content", short_texts}});
  input.push_call(c1);
  input.push_call(c2);  // the older item is left out, the calls stay whole
  Json items = items_of(input);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1], c1);
  input.push_call(c3);
  items = items_of(input);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(text_of(items[0]), "question");
  EXPECT_EQ(items[1], with_arguments(c1, "{}"));
  EXPECT_EQ(items[2], c2);
  EXPECT_EQ(items[3], c3);
  EXPECT_LE(input.carried_bytes(), kCarriedItemBudget);
}

Json output_item(const std::string& id, const Json& output) {
  return {{"type", "function_call_output"}, {"call_id", id}, {"output", to_json_text(output)}};
}

Json output_of(const Json& item) { return Json::parse(item["output"].get<std::string>()); }

// An output of about `bytes` with no text to shorten.
Json numbers(std::size_t bytes) {
  Json list = Json::array();
  for (std::size_t size = 0; size < bytes; size += 2) list.push_back(1);
  return {{"n", list}};
}

TEST(TurnInput, ToolOutputsCountAgainstTheirBudgetTheOldestShortenedFirstThenLeftOutUnderTheirCallId) {
  const std::string third(kCarriedOutputBudget / 3, 'o');
  const std::string cut = std::string(kShortenedTextChars - 1, 'o') + "…";
  const Json o1 = {{"text", "1" + third}};
  const Json o2 = numbers(kCarriedOutputBudget / 3);
  const Json o3 = {{"text", "3" + third}};
  const Json o4 = numbers(kCarriedOutputBudget / 3);
  TurnInput input;
  input.push(message("question"));
  input.push_output(output_item("k1", o1));
  input.push_output(output_item("k2", o2));
  EXPECT_EQ(output_of(items_of(input)[1]), o1);  // two thirds fit
  input.push_output(output_item("k3", o3));
  Json items = items_of(input);
  EXPECT_EQ(output_of(items[1]), Json({{"text", "1" + cut}}));
  EXPECT_EQ(output_of(items[2]), o2);
  EXPECT_EQ(output_of(items[3]), o3);
  input.push_output(output_item("k4", o4));  // o2 has no text to shorten: o3 is shortened
  items = items_of(input);
  EXPECT_EQ(output_of(items[2]), o2);
  EXPECT_EQ(output_of(items[3]), Json({{"text", "3" + cut}}));
  EXPECT_EQ(output_of(items[4]), o4);

  // One output larger than the budget on its own reaches the model shortened.
  input.push_output(output_item("k5", {{"text", "5" + std::string(kCarriedOutputBudget * 2, 'o')}, {"n", 5}}));
  items = items_of(input);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(output_of(items[4]), o4);
  EXPECT_EQ(output_of(items[5]), Json({{"text", "5" + cut}, {"n", 5}}));
  EXPECT_LE(input.output_bytes(), kCarriedOutputBudget);

  // Still too large once shortened: it alone gives way, as too large to carry (the
  // model is not to ask for it again), and the outputs before it stay as they were.
  const Json before = items_of(input);
  input.push_output(output_item("k6", numbers(kCarriedOutputBudget * 3 / 2)));
  items = items_of(input);
  ASSERT_EQ(items.size(), 7u);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(items[i], before[i]) << i;
  EXPECT_EQ(items[6], left_out_output_item("k6", kOutputTooLarge));
  EXPECT_EQ(output_of(items[6]), Json({{"left_out", kOutputTooLarge}}));
  EXPECT_LE(input.output_bytes(), kCarriedOutputBudget);

  // Then outputs that only fill the budget together: the oldest are left out, each under
  // its call id, so it still pairs with its call.
  input.push_output(output_item("k7", numbers(kCarriedOutputBudget * 2 / 3)));
  input.push_output(output_item("k8", numbers(kCarriedOutputBudget / 4)));
  items = items_of(input);
  ASSERT_EQ(items.size(), 9u);
  for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(items[i], left_out_output_item("k" + std::to_string(i))) << i;
  EXPECT_EQ(output_of(items[1]), Json({{"left_out", kOutputLeftOut}}));
  EXPECT_EQ(output_of(items[5]), Json({{"text", "5" + cut}, {"n", 5}}));
  EXPECT_EQ(output_of(items[7]), numbers(kCarriedOutputBudget * 2 / 3));
  EXPECT_EQ(output_of(items[8]), numbers(kCarriedOutputBudget / 4));
  EXPECT_LE(input.output_bytes(), kCarriedOutputBudget);
}

Json failure(const std::string& message) { return {{"error", message}}; }

// A failed call's output tells the model the call did not do what it asked (a spot not
// saved), and a small output costs no more than the text that would stand in for it:
// both reach the model whatever the outputs beside them take, the oldest large ones
// giving way around them.
TEST(TurnInput, FailuresAndOutputsNoLargerThanTheTextReplacingThemAreNeverLeftOut) {
  const Json invalid = failure("Tọa độ không hợp lệ: 95, 107");
  const Json saved = {{"id", 7}, {"ok", true}};
  TurnInput input;
  input.push(message("question"));
  input.push_error_output(output_item("f1", invalid));
  input.push_output(output_item("s1", saved));
  for (int i = 0; i < 4; ++i)
    input.push_output(output_item("n" + std::to_string(i), numbers(kCarriedOutputBudget / 3)));
  input.push_error_output(output_item("f2", failure("unknown tool x")));
  input.push_output(output_item("n4", numbers(kCarriedOutputBudget * 3 / 2)));  // too large on its own
  const Json items = items_of(input);
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(output_of(items[1]), invalid);
  EXPECT_EQ(output_of(items[2]), saved);
  EXPECT_EQ(items[3], left_out_output_item("n0"));
  EXPECT_EQ(items[4], left_out_output_item("n1"));
  EXPECT_EQ(output_of(items[5]), numbers(kCarriedOutputBudget / 3));
  EXPECT_EQ(output_of(items[6]), numbers(kCarriedOutputBudget / 3));
  EXPECT_EQ(output_of(items[7]), failure("unknown tool x"));
  EXPECT_EQ(items[8], left_out_output_item("n4", kOutputTooLarge));
  EXPECT_LE(input.output_bytes(), kCarriedOutputBudget);
}

// An output of `held` bytes as the request writes it, all of short strings, so
// shortening leaves it as it is.
Json short_strings(std::size_t held) {
  const auto held_by = [](const Json& output) { return to_json_text(Json(to_json_text(output))).size(); };
  Json output = {{"ids", Json::array()}};
  const std::size_t empty = held_by(output);
  for (std::size_t i = 0; i < (held - empty) / 6; ++i) output["ids"].push_back("s");  // \"s\", each
  output["ids"].back() = std::string(1 + held - held_by(output), 's');
  EXPECT_EQ(held_by(output), held);
  return output;
}

// An output that does not fit beside what never gives way would not fit when called
// again either: told to call it again, the model would do so every round. It is left out
// as too large to carry, and the outputs before it do not go for nothing.
TEST(TurnInput, AnOutputIsTooLargeToCarryPastWhatTheFailuresAndSmallOutputsBesideItLeave) {
  const Json failed = output_item("f", failure("Tọa độ không hợp lệ: 95, 107"));
  const Json small = output_item("s", {{"ok", true}});
  const auto held_by = [](const Json& item) {
    TurnInput input;
    input.push_output(item);
    return input.output_bytes();
  };
  const std::size_t beside_failure = kCarriedOutputBudget - held_by(failed);
  const std::size_t beside_both = beside_failure - held_by(small);
  struct Case {
    const char* label;
    std::vector<std::pair<char, std::size_t>> pushes;  // 'f' the failure, 's' the small output, 'o' an output of
    std::string states;  // of each item after the last push: 'w' whole, 'l' left out, 't' too large to carry
  } cases[] = {
      {"fits beside a failure", {{'f', 0}, {'o', beside_failure}}, "ww"},
      {"one byte past what a failure leaves", {{'f', 0}, {'o', beside_failure + 1}}, "wt"},
      {"fits beside a failure and a small output", {{'f', 0}, {'s', 0}, {'o', beside_both}}, "www"},
      {"one byte past what both leave", {{'f', 0}, {'s', 0}, {'o', beside_both + 1}}, "wwt"},
      {"an elder gives way to one that fits",
       {{'o', kCarriedOutputBudget / 2}, {'f', 0}, {'o', beside_failure}},
       "lww"},
      {"an elder stays beside one too large",
       {{'o', kCarriedOutputBudget / 2}, {'f', 0}, {'o', beside_failure + 1}},
       "wwt"},
      {"a failure after one that still fits", {{'o', beside_failure}, {'f', 0}}, "ww"},
      {"a failure after one that then fits no more", {{'o', beside_failure + 1}, {'f', 0}}, "tw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TurnInput input;
    std::vector<Json> pushed;
    for (const auto& [kind, bytes] : c.pushes) {
      if (kind == 'f') {
        pushed.push_back(failed);
        input.push_error_output(failed);
      } else if (kind == 's') {
        pushed.push_back(small);
        input.push_output(small);
      } else {
        pushed.push_back(output_item("o" + std::to_string(pushed.size()), short_strings(bytes)));
        input.push_output(pushed.back());
      }
    }
    const Json items = items_of(input);
    ASSERT_EQ(items.size(), pushed.size());
    std::string states;
    for (std::size_t i = 0; i < pushed.size(); ++i) {
      const std::string id = pushed[i]["call_id"];
      states += items[i] == pushed[i]                                   ? 'w'
                : items[i] == left_out_output_item(id)                  ? 'l'
                : items[i] == left_out_output_item(id, kOutputTooLarge) ? 't'
                                                                        : '?';
    }
    EXPECT_EQ(states, c.states);
    EXPECT_LE(input.output_bytes(), kCarriedOutputBudget);
  }
}

// A failure that repeats MiBs of what the model or a server sent goes with its message
// shortened, still a failure; one of the tools' own lines goes whole.
TEST(TurnInput, AFailureIsCarriedWholeUpToItsBoundAndShortenedPastIt) {
  std::string line(3000, 'e');
  std::string huge = "no guide article " + std::string(kMaxErrorOutputBytes, 'x');
  TurnInput input;
  input.push_error_output(output_item("f1", failure(line)));
  input.push_error_output(output_item("f2", failure(huge)));
  const Json items = items_of(input);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(output_of(items[0]), failure(line));
  std::string kept;
  push_first_chars(kept, huge, kShortenedTextChars);
  EXPECT_EQ(output_of(items[1]), failure(kept + "…"));
  EXPECT_EQ(items[1]["call_id"], "f2");

  // The least a failure takes: its message of the characters the request writes longest.
  TurnInput least;
  least.push_error_output(output_item("f3", failure(std::string(kMaxErrorOutputBytes, '\x01'))));
  EXPECT_LE(least.output_bytes(), 1850u);
}

TEST(TurnInput, PastItsRoomTheTurnsOldestItemsGoToTheirLeastThenTheHistoryIsShortenedOldestFirst) {
  const std::size_t room = 64 * 1024;
  const std::string part(12 * 1024, 'p');
  const std::string cut = std::string(kShortenedTextChars - 2, 'p') + "…";
  const Json k1 = call("k1", R"({"q":")" + part + R"("})");
  TurnInput input(room);
  input.push(message("context"));
  input.push_history(message("h1" + part));
  input.push_history(message("h2" + part));
  input.push(message("question"));
  input.push_carried(message("c1" + part));
  input.push_call(k1);
  input.push_output(output_item("k1", {{"text", part}}));
  EXPECT_EQ(items_of(input).size(), 7u);  // all whole: within the room

  const std::string own = "own" + std::string(46 * 1024, 'q');
  input.push(message(own));
  Json items = items_of(input);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(text_of(items[0]), "context");
  EXPECT_EQ(text_of(items[1]), "h1" + cut);
  EXPECT_EQ(text_of(items[2]), "h2" + part);
  EXPECT_EQ(text_of(items[3]), "question");
  EXPECT_EQ(items[4], with_arguments(k1, "{}"));
  EXPECT_EQ(items[5], left_out_output_item("k1"));
  EXPECT_EQ(text_of(items[6]), own);
  EXPECT_LE(input.json_text_bytes(), room);

  // Past the room with what no budget shortens: the input is as small as it gets, and
  // the turn's own items stay whole.
  input.push(message("own2" + std::string(room, 'q')));
  items = items_of(input);
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(text_of(items[2]), "h2" + cut);
  EXPECT_EQ(text_of(items[6]), own);
  EXPECT_EQ(text_of(items[7]), "own2" + std::string(room, 'q'));
}

// At its least a failure is shortened, never left out, and a small output stays as it is.
TEST(TurnInput, PastItsRoomAFailureGoesShortenedAndASmallOutputStays) {
  const std::size_t room = 16 * 1024;
  const std::string message_text = std::string(3000, 'e');
  TurnInput input(room);
  input.push(message("context"));
  input.push_error_output(output_item("f1", failure(message_text)));
  input.push_output(output_item("s1", {{"ok", true}}));
  input.push_output(output_item("k1", {{"text", std::string(4000, 'o')}}));
  EXPECT_EQ(output_of(items_of(input)[1]), failure(message_text));  // within the room

  input.push(message(std::string(room - 2000, 'q')));
  const Json items = items_of(input);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(output_of(items[1]), failure(std::string(kShortenedTextChars, 'e') + "…"));
  EXPECT_EQ(output_of(items[2]), Json({{"ok", true}}));
  EXPECT_EQ(items[3], left_out_output_item("k1"));
  EXPECT_LE(input.json_text_bytes(), room);
}

}  // namespace
}  // namespace pelora
