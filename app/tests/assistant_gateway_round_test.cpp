#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/account/session.h"
#include "app/assistant/backend_services.h"
#include "app/assistant/gateway_round.h"
#include "app/tests/signed_in.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Ends in a colon and a space because the cause follows. Tests compare only this beginning where
// the cause is the HTTP client's own wording.
constexpr const char* kConnectionLost = "Connection lost while receiving the AI Assistant's answer: ";
// For a 2xx answer that was read to its end without one recognised stream event, as opposed to a
// connection that broke.
constexpr const char* kUnreadableAnswer =
    "The reply from the AI Assistant's server could not be read. Check the network and try again.";
constexpr const char* kUnreachable = "Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.";
constexpr const char* kRateLimited = "The assistant is rate limited. Wait a moment and ask again.";

// Keeps the text deltas; `on_text` runs on the round's own thread as each one comes.
class TextSink final : public AssistantEventSink {
 public:
  // Events other than text deltas are dropped. The mutex is released before the callback runs, so
  // a callback may call texts() without locking the same mutex twice.
  void emit(const AssistantEvent& event) override {
    const auto* delta = std::get_if<assistant_event::TextDelta>(&event.body);
    if (delta == nullptr) return;
    {
      std::lock_guard lock(mutex_);
      texts_.push_back(delta->text);
    }
    if (on_text) on_text(delta->text);
  }
  // Returns a copy made under the lock, because a test thread may ask while the round is still
  // adding text.
  std::vector<std::string> texts() {
    std::lock_guard lock(mutex_);
    return texts_;
  }
  // Set it before the round starts: it is read without the lock.
  std::function<void(const std::string&)> on_text;

 private:
  // Guards texts_ only.
  std::mutex mutex_;
  std::vector<std::string> texts_;
};

// The members below are the context of a round. Each test gets a fresh fixture, but several rounds
// within one test share the parts, the sink and the cancel flag.
class GatewayRound : public testing::StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    auth_ = testing::signed_in_auth(*server_);
  }

  static void script(const Json& rounds) {
    server_->control(HttpMethod::post, "/__standin/ai/rounds", Json{{"rounds", rounds}});
  }

  // Without a time limit the round uses its own. The context is built anew for each call but
  // refers to the fixture's state, so changes to cancel_ during the round are seen.
  RoundResult run(std::optional<milliseconds> time_limit = std::nullopt) {
    RoundContext context{*auth_, UiLanguage::en, cancel_, parts_, events_, "conv-1", "turn-1", time_limit};
    return run_gateway_round(context, turn_input(), to_json_text(tools_));
  }

  TurnInput turn_input() const {
    TurnInput input;
    for (const Json& item : input_) input.push(item);
    return input;
  }

  // The answer text collected in the parts so far.
  std::string text_parts() const {
    // Joins the text parts only, so reasoning and function calls do not show up in the
    // comparisons.
    std::string text;
    for (const auto& part : parts_.parts()) {
      if (part["type"] == "text") text += part["text"].get<std::string>();
    }
    return text;
  }

  static Json gateway_requests() { return server_->requests(backend_service::kAiResponses); }

  // This input and the tools below end up in the request body that is compared byte by byte with
  // the golden file, so changing either means changing that file too.
  Json input_ = Json::parse(R"([{"content":"Chào","role":"user"}])");
  Json tools_ = Json::parse(R"([{"description":"Fly","name":"show_on_map","parameters":{"type":"object"},
                                 "type":"function"}])");
  std::unique_ptr<AuthState> auth_;
  // Stays set once a test has raised it, so a second round in the same test needs it lowered
  // first.
  std::atomic<bool> cancel_{false};
  PartsCollector parts_;
  // Declared before events_, which is constructed from it: members are initialised in the order of
  // their declaration.
  TextSink sink_;
  TurnEvents events_{sink_, "req-1"};
};

// Opens in binary mode so that line endings are not converted on any platform. A file that can't
// be opened yields an empty string, which then shows up as a failed comparison.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The body is compared as raw text, not as parsed JSON, so key order and spacing count as well.
TEST_F(GatewayRound, SendsExactlyTheRequestOfTheGateway) {
  script(Json::parse(R"([{"events":[{"completed":{}}]}])"));
  ASSERT_TRUE(run().ok());
  const Json requests = gateway_requests();
  ASSERT_EQ(requests.size(), 1u);
  const Json& request = requests[0];
  EXPECT_EQ(request["method"], "POST");
  // The line breaks that editors put at the end of a file are stripped below, as the request body
  // does not end with one.
  std::string golden = read_file(std::string(PELORA_TEST_DATA) + "/gateway_request_body.json");
  while (!golden.empty() && golden.back() == '\n') golden.pop_back();
  EXPECT_EQ(request["body"], golden);
  const Json& headers = request["headers"];
  // The lock covers reading the token. It is read after the round because the round may have
  // renewed it on the way.
  std::lock_guard lock(auth_->session_lock);
  EXPECT_EQ(headers["authorization"], "Bearer " + auth_->session->access_token);
  EXPECT_EQ(headers["accept"], "text/event-stream");
  EXPECT_EQ(headers["content-type"], "application/json");
  EXPECT_EQ(headers["x-conversation-id"], "conv-1");
  EXPECT_EQ(headers["x-turn-id"], "turn-1");
}

// The raw pieces test the stream parser. The first event ends in CRLF pairs and the second in
// plain newlines, and the second is split in the middle of its JSON with a 50 ms pause, so half an
// event has to be kept until the rest arrives.
TEST_F(GatewayRound, StreamsUntilCompletedAndReadsNoFurther) {
  script(Json::parse(R"([{"events":[
      {"reasoning":"Checking the weather"},
      {"raw":"data: {\"type\":\"response.output_text.delta\",\"delta\":\"Gió \"}\r\n\r\ndata: {\"type\":"},
      {"delayMs":50,"raw":"\"response.output_text.delta\",\"delta\":\"nhẹ\"}\n\n"},
      {"completed":{"model":"m-7","output":[{"type":"message"}],
                    "usage":{"input_tokens":40,"output_tokens":9}}},
      {"text":"after the end"}], "hang": true}])"));
  const auto started = steady_clock::now();
  auto result = run();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_LT(steady_clock::now() - started, std::chrono::seconds(5));  // the hang was never waited for
  EXPECT_EQ(result->stop_reason, "completed");
  EXPECT_EQ(result->model, "m-7");
  EXPECT_EQ(result->usage, (TurnUsage{.input = 40, .output = 9}));
  EXPECT_EQ(result->output, std::vector<Json>{Json::parse(R"({"type":"message"})")});
  EXPECT_FALSE(result->cancelled);
  // Two deltas reach the sink one by one, and the text scripted after "completed" is missing.
  EXPECT_EQ(sink_.texts(), (std::vector<std::string>{"Gió ", "nhẹ"}));
  // One thinking part and one text part: both deltas were joined into the same part.
  ASSERT_EQ(parts_.parts().size(), 2u);
  EXPECT_EQ(parts_.parts()[0]["type"], "thinking");
  EXPECT_EQ(text_parts(), "Gió nhẹ");
}

// The connection closes normally but "completed" never comes. The calls already received are still
// returned, so the round counts as a success.
TEST_F(GatewayRound, AStreamEndingWithoutTerminalEventKeepsItsFunctionCalls) {
  script(Json::parse(R"([{"events":[
      {"created":{"output":[]}},
      {"functionCall":{"name":"list_fishing_zones","arguments":"{}","callId":"c2","outputIndex":1}},
      {"functionCall":{"name":"get_own_vessel_position","arguments":"{}","callId":"c1","outputIndex":0}}]}])"));
  auto result = run();
  ASSERT_TRUE(result.ok()) << result.error();
  // An absent stop reason is how a caller can tell this ending from a completed one.
  EXPECT_EQ(result->stop_reason, std::nullopt);
  // Sorted by output index, not by arrival: "c2" came first with index 1, yet "c1" with index 0
  // leads.
  ASSERT_EQ(result->output.size(), 2u);
  EXPECT_EQ(result->output[0]["call_id"], "c1");
  EXPECT_EQ(result->output[1]["call_id"], "c2");
}

// The first 401 is answered by renewing the token and repeating the same request, and the caller
// sees only the second answer.
TEST_F(GatewayRound, A401RenewsTheTokenAndSendsOnceMore) {
  script(Json::parse(R"([{"status":401,"json":{"errorCode":"token_expired"}},
                         {"events":[{"text":"ok"},{"completed":{}}]}])"));
  auto result = run();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(text_parts(), "ok");
  const Json requests = gateway_requests();
  ASSERT_EQ(requests.size(), 2u);
  // A different token with the same body: only the authorization changed between the two attempts.
  EXPECT_NE(requests[0]["headers"]["authorization"], requests[1]["headers"]["authorization"]);
  EXPECT_EQ(requests[0]["body"], requests[1]["body"]);
  std::lock_guard lock(auth_->session_lock);
  EXPECT_EQ(requests[1]["headers"]["authorization"], "Bearer " + auth_->session->access_token);
}

// The repeat happens once. A second 401 ends the round, as otherwise a server that keeps refusing
// would cause an endless loop of renewals.
TEST_F(GatewayRound, A401AfterTheRenewalMeansTheSessionExpired) {
  script(Json::parse(R"([{"status":401},{"status":401}])"));
  auto result = run();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(),
            "Your session has expired or you are not signed in. Sign in again to use the AI Assistant.");
  EXPECT_EQ(gateway_requests().size(), 2u);
}

// The renewal after the gateway's own 401, read as every reader of a token step reads it:
// the rate limiter's 429, whatever its body, is the assistant rate limited with the
// sign-in kept; a cut link is the server not reached; the backend's refusal a sign-out.
// The round is not sent again without a new token.
TEST_F(GatewayRound, TheRenewalAfterA401IsReadAsEveryReaderReadsIt) {
  // `kept` tells whether the session must still exist afterwards. Only an actual refusal by the
  // backend signs the user out; a busy or unreachable server must not.
  const struct {
    const char* name;
    Json renewal;
    const char* failure;
    bool kept;
  } cases[] = {
      {"a 429 page", {{"status", 429}, {"body", "<html>Too many requests</html>"}}, kRateLimited, true},
      {"an empty 429", {{"status", 429}}, kRateLimited, true},
      {"a 429 with JSON", {{"status", 429}, {"json", {{"errorCode", "rate_limited"}}}}, kRateLimited, true},
      // Twice: libcurl sends once more on a fresh connection when a reused one closes unanswered.
      {"a cut link", {{"drop", true}, {"times", 2}}, kUnreachable, true},
      {"the backend's refusal",
       {{"status", 401}, {"json", {{"errorCode", "invalid_refresh_token"}}}},
       "Đăng nhập tài khoản Pelora để dùng Trợ lý AI.",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with an empty request log, as the count of one request below depends on it.
    // Signing in again is needed because the last kind of renewal removes the session.
    server_->reset();
    auth_ = testing::signed_in_auth(*server_);
    // Fetches a token before the failing renewal is scripted. Otherwise the round's first token
    // fetch could use up that rule, and the gateway would not be asked at all.
    ASSERT_TRUE(valid_access_token(*auth_).ok());
    Json renewal = c.renewal;
    renewal["path"] = "/api/v1/auth/refresh";
    server_->script(Json::array({renewal}));
    script(Json::parse(R"([{"status":401,"json":{"errorCode":"token_expired"}}])"));
    // The refusal case runs in Vietnamese because its expected text is the Vietnamese one; the
    // others compare with the English constants.
    RoundContext context{
        *auth_, c.kept ? UiLanguage::en : UiLanguage::vi, cancel_, parts_, events_, "conv-1", "turn-1", std::nullopt};
    const auto result = run_gateway_round(context, turn_input(), to_json_text(tools_));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.failure);
    // The one request is the one that got the 401. With no new token there was no second attempt.
    EXPECT_EQ(gateway_requests().size(), 1u);
    // Held until the end of this pass, so it is released before the next pass replaces auth_ and
    // the mutex in it.
    std::lock_guard lock(auth_->session_lock);
    EXPECT_EQ(auth_->session.has_value(), c.kept);
  }
}

// What the fisher reads for each way a round fails, and which 2xx answers are the
// gateway's: a body read whole is one only when it held an event of the stream.
TEST_F(GatewayRound, RefusalsAndStreamFailuresGetTheirTexts) {
  // Bodies decide where a status is ambiguous. A 429 is the rate limit whatever it carries, and a
  // 500 with a page is a server error, but a 401 or 403 with an HTML page came from the network in
  // between and reads as unreachable. For a 200, one event of a known type makes it the gateway's
  // answer: a lone "created" is a success, while "[DONE]" or foreign JSON is unreadable. A body
  // cut off before any event counts as a lost connection.
  const struct {
    // Shown in the failure output through the trace, as the cases share the same checks.
    const char* name;
    const char* answer;                  // a scripted round, or with "path" the stand-in's scenario rule
    std::optional<std::string> failure;  // none: a success
    bool starts_with = false;            // the failure goes on with the client's own words
  } cases[] = {
      {"a refusal", R"({"status":429,"json":{"errorCode":"ai_overloaded"}})", kRateLimited},
      // Only the maker's rate limiter answers 429, with a page of its own or nothing: the
      // server reached all the same.
      {"a 429 page", R"({"status":429,"body":"<html>Too many requests</html>"})", kRateLimited},
      {"an empty 429", R"({"status":429})", kRateLimited},
      {"a 429 cut off",
       R"({"path":"/api/v1/ai/responses","status":429,"contentType":"text/html","body":"<html>","truncate":true})",
       kRateLimited},
      {"an error page", R"({"status":500,"body":"<html>oops</html>"})", "Pelora server error 500"},
      // The network's answers in the gateway's place: the server not reached, and a proxy's
      // 401 page no reason to renew the sign-in and ask again.
      {"a portal's redirect",
       R"({"path":"/api/v1/ai/responses","status":302,"headers":{"Location":"http://portal.invalid/login"}})",
       kUnreachable},
      {"a proxy's 403 page", R"({"status":403,"body":"<html>Blocked by the harbour network</html>"})", kUnreachable},
      {"a proxy's 401 page", R"({"status":401,"body":"<html>Sign in to the harbour Wi-Fi</html>"})", kUnreachable},
      {"an error event after text",
       R"({"events":[{"text":"Half "},{"error":{"code":"boom","message":"The tide is out"}}]})",
       "AI Assistant: The tide is out"},
      {"cut after text", R"({"events":[{"text":"Cut"}],"close":true})", kConnectionLost, true},
      {"a sign-in page with 200",
       R"({"path":"/api/v1/ai/responses","status":200,"contentType":"text/html",
           "body":"<!doctype html>\n<html>\n\n<p>Harbour Wi-Fi: sign in</p>\n\n</html>\n"})",
       kUnreadableAnswer},
      {"an empty body", R"({"path":"/api/v1/ai/responses","status":200,"contentType":"text/event-stream"})",
       kUnreadableAnswer},
      {"another service's JSON", R"({"path":"/api/v1/ai/responses","status":200,"json":{"ok":true}})",
       kUnreadableAnswer},
      {"events of no type of the stream",
       R"({"events":[{"raw":"data: {\"ok\":true}\n\n"},{"raw":"data: [DONE]\n\n"}]})", kUnreadableAnswer},
      {"a page cut before any event",
       R"({"path":"/api/v1/ai/responses","status":200,"contentType":"text/html","body":"<html>","truncate":true})",
       kConnectionLost, true},
      {"items without completed",
       R"({"events":[{"functionCall":{"name":"get_own_vessel_position","arguments":"{}","callId":"c1"}}]})",
       std::nullopt},
      {"a response begun and ended without output", R"({"events":[{"created":{}}]})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json answer = Json::parse(c.answer);
    // The presence of "path" picks the scripting route. Answers that need a redirect, a truncated
    // body or a content type of their own go through the path rules.
    if (answer.contains("path")) {
      server_->script(Json::array({answer}));
    } else {
      script(Json::array({answer}));
    }
    const auto result = run();
    if (!c.failure) {
      EXPECT_TRUE(result.ok()) << result.error();
      continue;
    }
    // Checked here and not with ASSERT, which would leave the test and skip the remaining cases.
    // error() is then read only when there is one.
    if (result.ok()) {
      ADD_FAILURE() << "a success";
    } else if (c.starts_with) {
      EXPECT_TRUE(result.error().starts_with(*c.failure)) << result.error();
    } else {
      EXPECT_EQ(result.error(), *c.failure);
    }
  }
  // Two cases deliver text, "Half " and "Cut", and the shared parts join them. The other cases
  // must have added none, not even from the HTML pages.
  EXPECT_EQ(text_parts(), "Half Cut");  // text received before each failure stays
}

// Nine MiB of "x" follow a "data:" that no blank line ever closes, so the event would grow without
// end. The cap keeps memory bounded, and the round stops although the connection stays open.
TEST_F(GatewayRound, AnEventThatNeverEndsIsCutAt8MiB) {
  script(Json{
      {{"events", {{{"text", "Start"}}, {{"raw", "data: \"" + std::string(9 * 1024 * 1024, 'x')}}}}, {"hang", true}}});
  auto result = run();
  ASSERT_FALSE(result.ok());
  // The cause is the round's own wording here, so the whole text can be compared.
  EXPECT_EQ(result.error(), std::string(kConnectionLost) + "an event of the answer grew beyond 8 MiB");
  EXPECT_EQ(text_parts(), "Start");
}

TEST_F(GatewayRound, AStalledStreamFailsAtTheTimeLimit) {
  script(Json::parse(R"([{"events":[{"text":"So far"}],"hang":true}])"));
  const auto started = steady_clock::now();
  // The stream stays open after its first text, so only the limit of 800 ms can end the round. The
  // 10 s checked below leave room for a slow machine.
  auto result = run(milliseconds(800));
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().starts_with(kConnectionLost)) << result.error();
  EXPECT_LT(steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_EQ(text_parts(), "So far");
}

TEST_F(GatewayRound, AZeroTimeLimitStillEndsTheExchange) {
  // libcurl would read 0 as "no limit" and wait for the hanging stream for ten minutes.
  script(Json::parse(R"([{"events":[{"text":"x"}],"hang":true}])"));
  auto result = run(milliseconds(0));
  EXPECT_FALSE(result.ok());
}

// The callback runs on the round's thread during the first delta, so the flag is up before the
// second piece, which is due 3 s later. This makes the moment of the cancel exact without a second
// thread.
TEST_F(GatewayRound, ACancelBetweenPiecesEndsTheRoundAndKeepsTheText) {
  script(Json::parse(R"([{"events":[{"text":"Cá "},{"delayMs":3000,"text":"thu"},{"completed":{}}]}])"));
  sink_.on_text = [this](const std::string&) { cancel_ = true; };
  const auto started = steady_clock::now();
  auto result = run();
  // A cancel is not an error: the result is ok, carries the flag and has no stop reason.
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE(result->cancelled);
  EXPECT_EQ(result->stop_reason, std::nullopt);
  // Below the 3 s delay, so the round can't have waited for the next piece.
  EXPECT_LT(steady_clock::now() - started, milliseconds(2500));
  EXPECT_EQ(text_parts(), "Cá ");
}

TEST_F(GatewayRound, ACancelIsSeenWhileNothingArrives) {
  // Once while the answer streams but has gone quiet, once before its head has come.
  for (const bool head_arrived : {true, false}) {
    // The first pass left the flag raised, and the second would otherwise start out cancelled.
    cancel_ = false;
    if (head_arrived) {
      script(Json::parse(R"([{"events":[{"text":"Wait"}],"hang":true}])"));
    } else {
      // No headers arrive for 10 s, so the cancel has to be noticed while the client is still
      // waiting for the response to begin.
      server_->script(Json::parse(R"([{"path":"/api/v1/ai/responses","delayMs":10000}])"));
    }
    // Once nothing more comes: after the text, or once the request is out.
    const std::size_t sent = server_->count(backend_service::kAiResponses);
    // The second pass can't wait for text, since the sink still holds "Wait" from the first. It
    // watches for the request count to rise above its earlier value instead. If the wait times
    // out, the check fails but the flag is raised all the same, so the round still ends.
    std::thread canceller([this, head_arrived, sent] {
      EXPECT_TRUE(testing::wait_for(
          [&] { return head_arrived ? !sink_.texts().empty() : server_->count(backend_service::kAiResponses) > sent; },
          std::chrono::seconds(10)));
      cancel_ = true;
    });
    const auto started = steady_clock::now();
    auto result = run();
    // Joined before the first ASSERT, which may return from the test while the thread is still
    // using the fixture and this pass's local variables.
    canceller.join();
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(result->cancelled);
    EXPECT_LT(steady_clock::now() - started, std::chrono::seconds(5))
        << head_arrived << ": not the 10 s the gateway takes";
  }
  // The first pass gave "Wait"; the second was cancelled before any text and added nothing.
  EXPECT_EQ(text_parts(), "Wait");
}

// Without a session no token can be had, so the round ends with the sign-in text before the
// gateway is contacted.
TEST_F(GatewayRound, NoTokenNoRequest) {
  AuthState nobody(std::shared_ptr<CredentialEntry>{});
  RoundContext context{nobody, UiLanguage::vi, cancel_, parts_, events_, "conv-1", "turn-1", std::nullopt};
  auto result = run_gateway_round(context, turn_input(), to_json_text(tools_));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Đăng nhập tài khoản Pelora để dùng Trợ lý AI.");
  EXPECT_EQ(gateway_requests().size(), 0u);
}

TEST_F(GatewayRound, AGatewayNobodyAnswersIsUnreachable) {
  // Done while the server can still be reached, so that the failure below comes from the gateway
  // request and not from a token renewal.
  ASSERT_TRUE(valid_access_token(*auth_).ok());  // fresh for 900 s: no renewal below
  // A loopback port where no server is expected: the connection fails at once and there is no
  // answer to interpret.
  testing::ScopedEnv closed("PELORA_BACKEND_URL", "http://127.0.0.1:9");
  auto result = run();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), kUnreachable);
}

TEST_F(GatewayRound, TheStandInAnswersADemoQuestion) {
  // No round is scripted here, so the server replies with its built-in answer. The developer
  // message naming the language precedes the user's question.
  input_ = Json::parse(R"([{"content":"Interface language: English (en). Reply in this language.","role":"developer"},
                           {"content":"Hello?","role":"user"}])");
  auto result = run();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->stop_reason, "completed");
  // Looks for one word, not the full sentence, so the demo wording may change around it.
  EXPECT_NE(text_parts().find("stand-in"), std::string::npos) << text_parts();
}

}  // namespace
}  // namespace pelora
