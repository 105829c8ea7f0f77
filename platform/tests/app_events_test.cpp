/*
 * Checks which JSON arguments are read as a page channel, and that events and channel messages
 * fail when no page is there to take them.
 */
#include <gtest/gtest.h>

#include "platform/app_events.h"

namespace pelora::platform {
namespace {

TEST(AppEvents, ReadsAChannelOnlyInTheFormThePageSendsIt) {
  const struct {
    const char* arg;
    long long id;  // -1: refused
  } cases[] = {
      {R"({"__channel": 7})", 7},
      {R"({"__channel": 0})", 0},
      {R"({"__channel": -1})", -1},
      {R"({"__channel": 1.5})", -1},
      {R"({"__channel": "7"})", -1},
      {R"({"__channel": 7, "x": 1})", -1},
      {R"({})", -1},
      {R"(7)", -1},
      {R"(null)", -1},
  };
  for (const auto& c : cases) {
    auto channel = read_channel(Json::parse(c.arg));
    // A refusal is turned into -1, so one comparison covers both outcomes, and the id is read only
    // once ok() holds.
    EXPECT_EQ(channel.ok() ? static_cast<long long>(channel->id()) : -1, c.id) << c.arg;
  }
}

TEST(AppEvents, EmittingWithoutAPageFailsWithoutBlocking) {
  EXPECT_FALSE(emit_event("assistant-event", Json{{"kind", "conversation"}}).ok());
  EXPECT_FALSE(PageChannel(3).send(Json{{"event", "finished"}}).ok());
}

}  // namespace
}  // namespace pelora::platform
