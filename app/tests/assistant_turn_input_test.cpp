#include "app/assistant/turn_input.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pelora
