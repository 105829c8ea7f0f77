/*
 * Follows a bridge message from the page to its answer. accept_bridge_message takes the raw text,
 * the sender's address, the expected key and the origin, and gives either a command with its
 * arguments or an error text. dispatch_bridge_request hands such a request to a router and sees to
 * it that the responder hears one answer. The origin check is also tested by itself, against the
 * same kAppOrigin.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/webview/app_origin.h"
#include "platform/webview/bridge_request.h"

namespace pelora::platform {
namespace {

// Full of punctuation, yet without a quote or backslash, so it can stand unescaped inside the JSON
// literals below.
constexpr std::string_view kKey = "Ab3.-:+=^!/*?&<>()[]";

TEST(BridgeRequest, ChecksTheKeyThenTheSendersPage) {
  // The wrong keys include one cut short by a character, one with a character added and one of
  // equal length that differs only at the end, so comparing just a prefix or the length would fail
  // here. Text that is not JSON has no key to compare and is reported as malformed.
  const struct {
    const char* message;
    const char* page;
    const char* error;  // empty: accepted
  } cases[] = {
      {R"({"cmd":"app_release","key":"Ab3.-:+=^!/*?&<>()[]","args":{}})", "pelora://localhost/", ""},
      {R"({"cmd":"app_release","key":"Ab3.-:+=^!/*?&<>()[]"})", "pelora://localhost/terms?x=1", ""},
      {R"({"cmd":"app_release","args":{}})", "pelora://localhost/", "invalid invoke key"},
      {R"({"cmd":"app_release","key":"","args":{}})", "pelora://localhost/", "invalid invoke key"},
      {R"({"cmd":"app_release","key":"Ab3.-:+=^!/*?&<>()[","args":{}})", "pelora://localhost/", "invalid invoke key"},
      {R"({"cmd":"app_release","key":"Ab3.-:+=^!/*?&<>()[]x","args":{}})", "pelora://localhost/", "invalid invoke key"},
      {R"({"cmd":"app_release","key":"Ab3.-:+=^!/*?&<>()[}","args":{}})", "pelora://localhost/", "invalid invoke key"},
      {R"({"cmd":"app_release","key":7,"args":{}})", "pelora://localhost/", "invalid invoke key"},
      // A bad key is reported as such even from a foreign page.
      {R"({"cmd":"app_release","key":"nope","args":{}})", "https://evil.example/", "invalid invoke key"},
      {R"({"cmd":"app_release","key":"Ab3.-:+=^!/*?&<>()[]","args":{}})", "https://evil.example/",
       "commands are only accepted from the application's own page"},
      {R"({"cmd":"app_release","key":"Ab3.-:+=^!/*?&<>()[]","args":{}})", "pelora://localhost.evil.example/",
       "commands are only accepted from the application's own page"},
      {R"({"cmd":"app_release","key":"Ab3.-:+=^!/*?&<>()[]","args":{}})", "about:blank",
       "commands are only accepted from the application's own page"},
      {R"({"key":"Ab3.-:+=^!/*?&<>()[]","args":{}})", "pelora://localhost/", "malformed bridge message"},
      {R"({"cmd":"x","key":"Ab3.-:+=^!/*?&<>()[]","args":[1]})", "pelora://localhost/", "malformed bridge message"},
      {R"(not json)", "pelora://localhost/", "malformed bridge message"},
  };
  for (const auto& c : cases) {
    auto got = accept_bridge_message(c.message, c.page, kKey, kAppOrigin);
    EXPECT_EQ(got.ok() ? "" : got.error(), c.error) << c.message << " from " << c.page;
  }
  // Arguments nested deeper than any command reads would recurse once per level when a
  // command writes them on (a proxy's body).
  const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
  // Key, page and command are all acceptable here, so the depth of the arguments alone must cause
  // the refusal.
  const auto nested = accept_bridge_message(R"({"cmd":"x","key":"Ab3.-:+=^!/*?&<>()[]","args":{"body":)" + deep + "}}",
                                            "pelora://localhost/", kKey, kAppOrigin);
  EXPECT_EQ(nested.ok() ? "" : nested.error(), "malformed bridge message");
}

TEST(BridgeRequest, KeepsTheCommandAndItsArguments) {
  auto got = accept_bridge_message(R"({"cmd":"load_tracks","key":"Ab3.-:+=^!/*?&<>()[]","args":{"mmsi":[1,2]}})",
                                   "pelora://localhost/", kKey, kAppOrigin);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->command, "load_tracks");
  EXPECT_EQ(got->args, Json::parse(R"({"mmsi":[1,2]})"));
  // Null arguments are accepted and become an empty object, so a command can look up names in them
  // without testing for null first.
  auto no_args = accept_bridge_message(R"({"cmd":"app_release","key":"Ab3.-:+=^!/*?&<>()[]","args":null})",
                                       "pelora://localhost/", kKey, kAppOrigin);
  ASSERT_TRUE(no_args.ok());
  EXPECT_EQ(no_args->args, Json::object());
}

// The prefix records which of the two methods was called, so one string shows both the outcome and
// its JSON, and the vector's size shows how often an answer came.
struct RecordingResponder : Responder {
  std::vector<std::string> answers;
  void resolve(std::string json) override { answers.push_back("ok " + json); }
  void reject(std::string json) override { answers.push_back("error " + json); }
};

TEST(BridgeRequest, AnswersEveryRequestExactlyOnceWhateverTheRouterDoes) {
  const struct {
    const char* name;
    // A router receives the request by rvalue reference, so nothing is moved unless it does so
    // itself. In "boom" the reply therefore still belongs to the caller, which can answer with the
    // exception's text.
    CommandDispatcher router;
    const char* answer;
  } cases[] = {
      {"app_release",
       [](CommandRequest&& r) {
         r.reply.send(Answer::value(Json{{"name", "Solvane Pelora"}}));
       },
       R"(ok {"name":"Solvane Pelora"})"},
      {"boom", [](CommandRequest&&) { throw std::runtime_error("router failed"); }, R"(error "router failed")"},
      {"boom_after_taking",
       [](CommandRequest&& r) {
         // The local takes over the reply and is destroyed while the exception unwinds, before a
         // handler outside can run. The dropped reply has then already answered, and the
         // exception's text must not follow as a second answer.
         CommandRequest taken = std::move(r);
         throw std::runtime_error("router failed");
       },
       R"(error "command ended without an answer")"},
      {"lost", [](CommandRequest&& r) { CommandRequest taken = std::move(r); },  // dropped unanswered
       R"(error "command ended without an answer")"},
  };
  for (const auto& c : cases) {
    auto responder = std::make_shared<RecordingResponder>();
    dispatch_bridge_request(c.router, BridgeRequest{c.name, Json::object()}, responder);
    // Fatal on purpose: the next line reads the first answer, which would be out of range if none
    // had come.
    ASSERT_EQ(responder->answers.size(), 1u) << c.name;
    EXPECT_EQ(responder->answers[0], c.answer);
  }
}

TEST(AppOrigin, OnlyTheApplicationsOwnOriginCounts) {
  EXPECT_TRUE(is_origin_uri("pelora://localhost", kAppOrigin));
  EXPECT_TRUE(is_origin_uri("pelora://localhost/index.html", kAppOrigin));
  EXPECT_TRUE(is_origin_uri("pelora://localhost#x", kAppOrigin));
  EXPECT_FALSE(is_origin_uri("pelora://localhost:8080/", kAppOrigin));
  EXPECT_FALSE(is_origin_uri("pelora://localhostx/", kAppOrigin));
  EXPECT_FALSE(is_origin_uri("pelora://other/", kAppOrigin));
  EXPECT_FALSE(is_origin_uri("file:///index.html", kAppOrigin));
  EXPECT_FALSE(is_origin_uri("", kAppOrigin));
}

}  // namespace
}  // namespace pelora::platform
