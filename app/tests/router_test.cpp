/*
 * Drives the router with a small command table of its own to pin exact name matching, the wording
 * of rejections and the thread an answer comes from. A row is found through kIndex and passed to
 * dispatch with a FakeResponder, which records what the page would receive. Bodies that must not
 * finish early wait on the shared gate, which is replaced before each dispatch and opened only
 * after the test has seen that nothing was answered. The later tests turn to the application's own
 * lookup, the separate automation lookup, dropped requests and stopped pools.
 */
#include "app/lib/router.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

#include "app/lib/automation_commands.h"
#include "app/lib/task_pool.h"
#include "app/tests/fake_responder.h"

namespace pelora {
namespace {

using testing::FakeResponder;
using testing::make_request;
using testing::wait_for;

// Bodies shaped like the real ones: states first, then arguments in parameter order.
Answer get_by_id(AppState& /*state*/, const CommandArgs& args) {
  auto id = args.required("id", read::text);
  if (!id) return Answer::error(id.error());
  return Answer::value(Json(*id));
}

// Returns at the first argument that fails, so the reading order decides which error the page
// sees: with id wrong and title missing, only id is reported.
Answer rename(AppState& /*state*/, const CommandArgs& args) {
  auto id = args.required("id", read::text);
  if (!id) return Answer::error(id.error());
  auto title = args.required("title", read::text);
  if (!title) return Answer::error(title.error());
  return Answer::null();
}

Answer list_matching(AppState& /*state*/, const CommandArgs& args) {
  auto query = args.optional("query", read::text);
  if (!query) return Answer::error(query.error());
  // Two layers are unwrapped: the outer one says whether reading worked, the inner one whether a
  // value was given. Absent and null both leave the inner one empty and answer null.
  return *query ? Answer::value(Json(**query)) : Answer::null();
}

Answer links_status(AppState& state, const CommandArgs& args) {
  // A default AppState has no links, so this yields the "state not managed" text the table
  // expects, and the body must return before using them.
  auto links = args.state(state.links, "links");
  if (!links) return Answer::error(links.error());
  return Answer::null();
}

// The text of a standard exception becomes the rejection as it stands, without the command name.
Answer throws_std(AppState& /*state*/, const CommandArgs& /*args*/) { throw std::runtime_error("disk on fire"); }

// An int carries no text, so the router has to supply a sentence of its own that names the
// command.
Answer throws_other(AppState& /*state*/, const CommandArgs& /*args*/) { throw 42; }

// Async bodies wait at this gate first, so a test can see the router return before any
// part of the command, argument reading included, has run.
std::shared_future<void> gate;

Answer gated_port(AppState& /*state*/, const CommandArgs& args) {
  gate.wait();
  auto port = args.required("port", read::u16);
  if (!port) return Answer::error(port.error());
  return Answer::value(Json(*port));
}

Answer gated_throw(AppState& /*state*/, const CommandArgs& /*args*/) {
  gate.wait();
  throw std::runtime_error("backend unreachable");
}

// A body that answers after it returned, from a thread of its own.
std::optional<Answer> answers_later(AppState& /*state*/, const CommandArgs& /*args*/, const SharedReply& reply) {
  // The reply is captured by value: the shared handle keeps it alive after the body has returned,
  // when the reference parameter may no longer be valid.
  std::thread([reply] {
    gate.wait();
    // Runs the lambda and answers the reply with its result, here on the detached thread.
    settle(*reply, [] { return Answer::value(Json("later")); });
  }).detach();
  // Empty means that the answer will come later through the handle, so the router must not send
  // one itself.
  return std::nullopt;
}

// Fails while the reply is still its own to answer. The router has to turn the exception into a
// rejection even for this kind of body, or the page would wait for nothing.
std::optional<Answer> throws_before_handing_on(AppState& /*state*/, const CommandArgs& /*args*/,
                                               const SharedReply& /*reply*/) {
  gate.wait();
  throw std::runtime_error("lost the tokens");
}

// Both body shapes appear under async: those that take the SharedReply and may answer later, and
// gated_throw, which returns its answer directly. The rows are not sorted by name or length.
constexpr CommandRow kRows[] = {
    {"pelora_api", CommandMode::async, answers_later},   {"pelora_login", CommandMode::async, throws_before_handing_on},
    {"chat_get", CommandMode::sync, get_by_id},          {"chat_list", CommandMode::sync, list_matching},
    {"chat_rename", CommandMode::sync, rename},          {"ais_links_status", CommandMode::sync, links_status},
    {"explode", CommandMode::sync, throws_std},          {"explode_oddly", CommandMode::sync, throws_other},
    {"pelora_session", CommandMode::async, gated_throw}, {"listen_udp", CommandMode::blocking, gated_port},
};
constexpr CommandIndex kIndex(kRows);

// The length index is usable in constant evaluation too.
static_assert(kIndex.find("chat_get") != nullptr);
// Same length as chat_get and different only in the last letter, so a match on length alone would
// be caught here.
static_assert(kIndex.find("chat_gex") == nullptr);
static_assert(kIndex.find("") == nullptr);

struct RouteCase {
  const char* name;
  const char* args;
  // When false, the ok and json columns are not looked at, because such a row has no answer.
  bool handled;
  bool ok;
  const char* json;  // the resolved value or the rejection, as JSON text
};

TEST(Router, MatchesExactNamesAndFramesArgumentErrors) {
  // Far longer than the names in the table, to exercise a length the index has no row for. It must
  // outlive the cases, which keep only a pointer to its characters.
  const std::string too_long(300, 'c');
  // Null counts as a wrong type for a required argument but as absent for an optional one.
  // Arguments that are an array instead of an object are reported as a missing key. Names
  // differing in case, by a trailing space or by one letter are not handled at all.
  const RouteCase cases[] = {
      {"chat_get", R"({"id":"c1"})", true, true, R"("c1")"},
      {"Chat_get", R"({"id":"c1"})", false, false, ""},
      {"chat_get ", R"({"id":"c1"})", false, false, ""},
      {"chat_ge", R"({"id":"c1"})", false, false, ""},
      {"chat_gets", R"({"id":"c1"})", false, false, ""},
      {"", "{}", false, false, ""},
      {too_long.c_str(), "{}", false, false, ""},
      {"chat_get", "{}", true, false,
       R"("invalid args `id` for command `chat_get`: command chat_get missing required key id")"},
      {"chat_get", R"({"id":5})", true, false,
       R"("invalid args `id` for command `chat_get`: invalid type: integer `5`, expected a string")"},
      {"chat_get", R"({"id":null})", true, false,
       R"("invalid args `id` for command `chat_get`: invalid type: null, expected a string")"},
      {"chat_get", "[]", true, false,
       R"("invalid args `id` for command `chat_get`: command chat_get missing required key id")"},
      {"chat_rename", R"({"title":"x"})", true, false,
       R"("invalid args `id` for command `chat_rename`: command chat_rename missing required key id")"},
      {"chat_rename", R"({"id":"c1"})", true, false,
       R"("invalid args `title` for command `chat_rename`: command chat_rename missing required key title")"},
      {"chat_rename", R"({"id":1.5})", true, false,
       R"("invalid args `id` for command `chat_rename`: invalid type: floating point `1.5`, expected a string")"},
      {"chat_list", "{}", true, true, "null"},
      {"chat_list", R"({"query":null})", true, true, "null"},
      {"chat_list", R"({"query":"nets"})", true, true, R"("nets")"},
      {"chat_list", R"({"query":false})", true, false,
       R"("invalid args `query` for command `chat_list`: invalid type: boolean `false`, expected a string")"},
      {"ais_links_status", "{}", true, false, R"("state not managed for field `links` on command `ais_links_status`")"},
      {"explode", "{}", true, false, R"("disk on fire")"},
      {"explode_oddly", "{}", true, false, R"("command `explode_oddly` failed without an error text")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args);
    AppState state;
    auto responder = std::make_shared<FakeResponder>();
    auto request = make_request(c.name, c.args, responder);
    // An unknown name gives a null row, for which dispatch returns false and leaves the request
    // whole. The checks below rely on that, since they read the request again after std::move.
    const bool handled = dispatch(kIndex.find(request.name), state, std::move(request));
    EXPECT_EQ(handled, c.handled);
    if (!c.handled) {
      // Untouched: still the bridge's to refuse.
      EXPECT_EQ(responder->count(), 0u);
      EXPECT_EQ(request.name, c.name);
      EXPECT_FALSE(request.reply.answered());
      continue;
    }
    // No waiting is needed: a sync command has answered by the time dispatch returns.
    auto answer = responder->only();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ok, c.ok);
    EXPECT_EQ(answer->json, c.json);
  }
}

TEST(Router, UnknownNameText) {
  auto answer = command_not_found("Chat_get");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.json, R"("Command Chat_get not found")");
}

struct AsyncCase {
  const char* name;
  const char* args;
  bool ok;
  const char* json;
};

TEST(Router, AsyncCommandsAnswerFromATaskAfterReturning) {
  const AsyncCase cases[] = {
      {"listen_udp", R"({"port":10110})", true, "10110"},
      {"listen_udp", R"({"port":70000})", false,
       R"("invalid args `port` for command `listen_udp`: invalid value: integer `70000`, expected u16")"},
      {"listen_udp", "{}", false,
       R"("invalid args `port` for command `listen_udp`: command listen_udp missing required key port")"},
      {"pelora_session", "{}", false, R"("backend unreachable")"},
      {"pelora_api", "{}", true, R"("later")"},
      {"pelora_login", "{}", false, R"("lost the tokens")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args);
    std::promise<void> open;
    // Set before dispatch, because the body reads this global from another thread. The body of the
    // previous row is already past its wait, since its answer has been seen.
    gate = open.get_future().share();
    AppState state;
    auto responder = std::make_shared<FakeResponder>();
    // True even for rows that end in an error: it says that the command was routed, and its
    // arguments have not been read yet.
    EXPECT_TRUE(dispatch(kIndex.find(c.name), state, make_request(c.name, c.args, responder)));
    // With the body held at the gate, an answer at this point could only have been sent too early.
    EXPECT_EQ(responder->count(), 0u);

    open.set_value();
    // The answer arrives from another thread, so it is polled for; ASSERT keeps the dereference
    // below from running without one.
    ASSERT_TRUE(wait_for([&] { return responder->count() == 1; }));
    const auto answer = *responder->only();
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.json, c.json);
    // The answer must not be given on the thread that called dispatch.
    EXPECT_NE(answer.thread, std::this_thread::get_id());
  }
}

TEST(Router, ApplicationTableHoldsTheApplicationCommands) {
  for (const char* name : {"app_release", "app_quit", "open_external", "open_fishing_zone_source"}) {
    const CommandRow* command = find_command(name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->mode, CommandMode::sync) << name;
  }
  AppState state;
  auto responder = std::make_shared<FakeResponder>();
  // The wrong case in the first letter makes this an unknown name for the full application table
  // too: invoke_handler returns false and leaves the responder without an answer.
  auto request = make_request("App_release", "{}", responder);
  EXPECT_FALSE(invoke_handler(state, std::move(request)));
  EXPECT_EQ(responder->count(), 0u);
}

TEST(Router, TheBenchmarkPayloadIsNoApplicationCommand) {
  EXPECT_EQ(find_command("automation_payload"), nullptr);  // only a run under WebDriver routes it
  AppState state;
  const CommandRow* payload = find_automation_command("automation_payload");
  ASSERT_NE(payload, nullptr);
  for (const std::uint32_t bytes : {0u, 1u, 1024u * 1024u}) {
    auto responder = std::make_shared<FakeResponder>();
    // Sent without bytes, so it is routed but rejected; that rejection is the first of the two
    // answers checked below.
    ASSERT_TRUE(dispatch(payload, state, make_request("automation_payload", "{}", responder)));
    auto request = CommandRequest{"automation_payload", Json{{"bytes", bytes}}, Reply(responder)};
    ASSERT_TRUE(dispatch(payload, state, std::move(request)));
    // Both answers are expected without waiting and in the order of the calls.
    const auto answers = responder->answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0].ok);  // bytes is required
    ASSERT_TRUE(answers[1].ok);
    EXPECT_GE(answers[1].json.size(), bytes);
    // Allows fewer than 128 characters on top of the size asked for: a request for 1048576 must
    // give a text shorter than 1048704, and one for 0 is still a JSON array.
    EXPECT_LT(answers[1].json.size(), bytes + 128u);
    EXPECT_TRUE(Json::parse(answers[1].json).is_array());
  }
}

TEST(Router, DroppedRequestStillRejects) {
  // The request lives only inside the inner block and is never dispatched. Its unanswered reply
  // must reject when it is destroyed, so that the page is not left waiting.
  auto responder = std::make_shared<FakeResponder>();
  { auto request = make_request("chat_get", "{}", responder); }
  auto answer = responder->only();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->json, R"("command ended without an answer")");
}

// Stopping the pools is for good, so it runs in a child process of its own.
TEST(RouterDeathTest, AsyncCommandsAfterStopAreRefusedAtOnce) {
  // This style starts the test program afresh for the child instead of only forking, which matters
  // because earlier tests may have left threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A failed EXPECT inside the child would not reach the parent, so the outcome travels as the
  // exit code. The answer is read straight after dispatch, with no wait: the command counts as
  // handled, yet its refusal must already be there.
  EXPECT_EXIT(
      {
        stop_task_pools();
        AppState state;
        auto responder = std::make_shared<FakeResponder>();
        const bool handled =
            dispatch(kIndex.find("listen_udp"), state, make_request("listen_udp", R"({"port":1})", responder));
        const auto answer = responder->only();
        const bool refused = handled && answer && !answer->ok && answer->json == R"("Solvane Pelora is closing")";
        std::exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pelora
