/*
 * Checks that make_conversation_title takes the first line that is not blank, trims it and cuts it
 * at 80 characters, adding "…" only when something was cut.
 */
#include <gtest/gtest.h>

#include "core/chat/conversation_title.h"

namespace pelora {
namespace {

TEST(ConversationTitle, FirstNonBlankLineTrimmedAndCut) {
  const std::string eighty_vi = [] {
    std::string s;
    for (int i = 0; i < 80; ++i) s += "ệ";  // 3 bytes each: the cut counts characters
    return s;
  }();
  struct Case {
    std::string text;
    std::string title;
  };
  // The last row has 79 + 2 = 81 characters, so one fish stays and the mark follows; a cut at 80
  // bytes would split that 4-byte fish.
  const Case cases[] = {
      {"Gió hôm nay?", "Gió hôm nay?"},
      {"  \r\n\t\n  Second line  \r\nthird", "Second line"},
      {"line\r\n", "line"},
      {" \n\r\n\t ", ""},
      {"", ""},
      {"\u3000\u00A0Cá ngừ\u2003", "Cá ngừ"},  // no-break and ideographic spaces count as white space
      {std::string(100, 'x'), std::string(80, 'x') + "…"},
      {std::string(80, 'x'), std::string(80, 'x')},
      {eighty_vi, eighty_vi},
      {eighty_vi + "ệ", eighty_vi + "…"},
      {std::string(79, 'x') + "🐟🐟", std::string(79, 'x') + "🐟…"},
  };
  for (const auto& c : cases) EXPECT_EQ(make_conversation_title(c.text), c.title) << c.text;
}

}  // namespace
}  // namespace pelora
