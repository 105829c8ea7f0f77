#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <future>
#include <thread>

#include "app/account/auth_state.h"
#include "app/account/session.h"
#include "app/assistant/assistant_commands.h"
#include "app/assistant/assistant_state.h"
#include "app/assistant/backend_services.h"
#include "app/assistant/tool_arguments.h"
#include "app/lib/router.h"
#include "app/lib/setup.h"
#include "app/lib/task_pool.h"
#include "app/tests/captured_events.h"
#include "app/tests/router_call.h"
#include "app/tests/signed_in.h"
#include "app/tests/standin_fixture.h"
#include "core/base/unicode_text.h"
#include "core/chat/conversations.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

// Notes, for each event, whether the command had already answered.
class OrderedEvents final : public AssistantEventSink {
 public:
  // The lock is needed because a test may read from another thread while a turn emits, and several
  // turns can share this sink. An event that comes after answered() sets late_, which stays set
  // until clear().
  void emit(const AssistantEvent& event) override {
    std::lock_guard lock(mutex_);
    kinds_.emplace_back(assistant_event_kind(event));
    if (answered_) late_ = true;
    if (const auto* text = std::get_if<assistant_event::TextDelta>(&event.body)) texts_ += text->text;
  }
  void answered() {
    std::lock_guard lock(mutex_);
    answered_ = true;
  }
  // For tests that run several turns in a row. Without resetting answered_, the events of the next
  // turn would count as late, and its kinds would be appended to those of the turn before.
  void clear() {
    std::lock_guard lock(mutex_);
    kinds_.clear();
    texts_.clear();
    answered_ = false;
    late_ = false;
  }
  std::vector<std::string> kinds() {
    std::lock_guard lock(mutex_);
    return kinds_;
  }
  bool late() {
    std::lock_guard lock(mutex_);
    return late_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> kinds_;
  std::string texts_;
  bool answered_ = false;
  bool late_ = false;
};

// Fails each call with a fixed text, so a turn can go through a round with tool calls without any
// real tool being run.
class NoTools final : public ToolDispatcher {
 public:
  ToolResult run(const ToolCallContext&, std::string_view, const Json&) override { return fail("no tools here"); }
};

class AssistantChat : public testing::StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    SetupOptions options;
    options.user_data_dir = folder_.path();
    ASSERT_TRUE(app_setup(state_, options).ok());
    // Comes after app_setup so that the signed-in state replaces whatever the setup left in
    // state_.auth. Several tests replace it again to start from a fresh or signed-out account.
    state_.auth = testing::signed_in_auth(*server_);
  }

  // Sets the gateway's answers, one entry for each request in the order they are made; a turn that
  // calls tools needs a second entry for the answer that follows. Rules for single paths go
  // through server_->script instead.
  static void script(const Json& rounds) {
    server_->control(HttpMethod::post, "/__standin/ai/rounds", Json{{"rounds", rounds}});
  }

  // The fixed ids matter: stored() reads "conv-1", and the stops in these tests name "req-1". A
  // test that changes them must look up its results itself.
  static ChatRequest request(std::string message = "Gió thế nào?", std::string request_id = "req-1") {
    ChatRequest r;
    r.request_id = std::move(request_id);
    r.conversation_id = "conv-1";
    r.user_message_id = "u-1";
    r.assistant_message_id = "a-1";
    r.message = std::move(message);
    r.language = "en";
    return r;
  }

  // Blocks until the turn is over, so a test that wants to stop it needs a second thread. Marking
  // the sink right after the return is what lets late() reveal an event sent after the answer.
  Answer chat(const ChatRequest& chat_request) {
    Answer answer = run_chat_command(*state_.assistant, *state_.auth, chat_request, events_, tools_);
    events_.answered();
    return answer;
  }

  // Reads "conv-1" alone. A missing conversation is recorded as a failure and gives an empty list,
  // so a test that expects nothing to be stored has to load the conversation itself.
  std::vector<ChatMessage> stored() {
    auto detail = load_conversation(state_.assistant->chat, "conv-1");
    EXPECT_TRUE(detail.ok() && detail->has_value());
    return detail.ok() && *detail ? (*detail)->messages : std::vector<ChatMessage>{};
  }

  // The cancel flags registered now, by request id.
  std::map<std::string, CancelFlag> flags() {
    auto locked = state_.assistant->cancel_flags.lock();
    EXPECT_TRUE(locked.ok());
    return locked ? **locked : std::map<std::string, CancelFlag>{};
  }
  // Puts a flag under the id as another turn would, replacing the one that stands there.
  void register_flag(const std::string& id, CancelFlag flag) {
    auto locked = state_.assistant->cancel_flags.lock();
    ASSERT_TRUE(locked.ok());
    (**locked)[id] = std::move(flag);
  }

  // For failed answers: their JSON is a single string, which is parsed here so that tests can
  // compare the plain message.
  std::string text_of(const Answer& answer) { return Json::parse(answer.json).get<std::string>(); }

  // A cancelled turn answers as a finished one, with what came before the stop.
  static void expect_cancelled_without_text(const Answer& answer) {
    ASSERT_TRUE(answer.ok) << answer.json;
    const Json reply = Json::parse(answer.json);
    EXPECT_EQ(reply["message"]["text"], "");
    EXPECT_EQ(reply["message"]["meta"]["cancelled"], true);
  }

  testing::TempFolder folder_;
  AppState state_;
  OrderedEvents events_;
  NoTools tools_;
};

// The question is sent with spaces and a newline around it, and both the title and the stored text
// come back trimmed. The "conversation" event leads, each piece of text brings one "text_delta",
// and the completion brings no event of its own.
TEST_F(AssistantChat, AnswersAfterEveryEventAndStoresQuestionAndAnswer) {
  script(Json::parse(R"([{"events":[{"text":"Gió nhẹ, "},{"text":"biển êm."},
                        {"completed":{"model":"m-3","usage":{"input_tokens":12,"output_tokens":4}}}]}])"));
  const Answer answer = chat(request("  Gió thế nào?\n"));
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(events_.kinds(), (std::vector<std::string>{"conversation", "text_delta", "text_delta"}));
  EXPECT_FALSE(events_.late());
  const Json reply = Json::parse(answer.json);
  EXPECT_TRUE(answer.json.starts_with(R"({"conversationId":"conv-1","title":"Gió thế nào?","message":{"id":"a-1",)"))
      << answer.json;
  EXPECT_EQ(reply["message"]["text"], "Gió nhẹ, biển êm.");
  EXPECT_EQ(reply["message"]["meta"]["model"], "m-3");
  EXPECT_EQ(reply["message"]["meta"]["cancelled"], false);
  EXPECT_EQ(reply["message"]["meta"]["usage"]["inputTokens"], 12);
  const auto messages = stored();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].role, "user");
  EXPECT_EQ(messages[0].text, "Gió thế nào?");
  EXPECT_EQ(messages[1].role, "assistant");
  EXPECT_EQ(messages[1].text, "Gió nhẹ, biển êm.");
  // The flag went with the turn.
  EXPECT_TRUE(flags().empty());
}

// What was streamed before the failure is kept in the parts, while the message text is the failure
// the user was told. The meta holds durationMs and nothing else, so no model, usage or cancelled
// entry may slip into an error record.
TEST_F(AssistantChat, AFailedTurnStoresAnErrorRecordWithItsParts) {
  script(Json::parse(R"([{"events":[{"text":"Half"},{"failed":{"code":"x","message":"The tide is out"}}]}])"));
  const Answer answer = chat(request());
  ASSERT_FALSE(answer.ok);
  EXPECT_EQ(text_of(answer), "AI Assistant: The tide is out");
  const auto messages = stored();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].role, "error");
  EXPECT_EQ(messages[1].text, "AI Assistant: The tide is out");
  EXPECT_EQ(messages[1].parts[0]["text"], "Half");
  EXPECT_TRUE(messages[1].meta.contains("durationMs"));
  EXPECT_EQ(messages[1].meta.size(), 1u);
}

// A new question whose round held no answer fails where the fisher sees it, with a way
// to ask again, instead of an empty answer stored as the assistant's.
TEST_F(AssistantChat, AnAnswerThatIsAPageIsAFailedTurn) {
  // The rule answers the gateway's path with status 200, so success of the HTTP request alone must
  // not pass for an answer.
  server_->script(Json::parse(
      R"([{"path":"/api/v1/ai/responses","status":200,"contentType":"text/html","body":"<html>Sign in</html>"}])"));
  const Answer answer = chat(request());
  ASSERT_FALSE(answer.ok) << answer.json;
  const std::string failure =
      "The reply from the AI Assistant's server could not be read. Check the network and try again.";
  EXPECT_EQ(text_of(answer), failure);
  const auto messages = stored();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].role, "error");
  EXPECT_EQ(messages[1].text, failure);
}

TEST_F(AssistantChat, ACancelledTurnStoresWhatCameWithCancelledMeta) {
  script(Json::parse(R"([{"events":[],"hang":true}])"));
  // The round hangs, so the turn has to be ended from outside while chat() blocks this thread. The
  // stop waits for the "conversation" event and for the flag, since a stop sent before the flag is
  // registered would find nothing to set.
  std::thread canceller([&] {
    ASSERT_TRUE(testing::wait_for([&] { return events_.kinds().size() == 1; }, std::chrono::seconds(10)));
    ASSERT_TRUE(testing::wait_for([&] { return !flags().empty(); }, std::chrono::seconds(10)));
    const Answer cancelled = assistant_cancel(state_, CommandArgs("assistant_cancel", Json{{"requestId", "req-1"}}));
    EXPECT_EQ(cancelled.json, "null");
  });
  const Answer answer = chat(request());
  canceller.join();
  expect_cancelled_without_text(answer);
  EXPECT_EQ(stored().size(), 2u);
}

TEST_F(AssistantChat, AStopWhileTheSignInIsRenewedEndsTheTurnBeforeTheGatewayIsAsked) {
  // Whatever the renewal's outcome: a stopped turn needs no token.
  for (const char* renewal : {R"({"path":"/api/v1/auth/refresh","delayMs":1000})",
                              R"({"path":"/api/v1/auth/refresh","delayMs":1000,"status":502})"}) {
    SCOPED_TRACE(renewal);
    server_->reset();
    state_.auth = testing::signed_in_auth(*server_);
    // Each pass needs an empty conversation, or the count of two stored messages would include
    // those of the pass before. Deleting one that does not exist must succeed too, as it does in
    // the first pass.
    ASSERT_TRUE(delete_conversation(state_.assistant->chat, "conv-1").ok());
    events_.clear();
    server_->script(Json::array({Json::parse(renewal)}));
    script(Json::parse(R"([{"events":[{"text":"A whole answer"},{"completed":{}}]}])"));
    std::thread canceller([&] {
      // One counted refresh request means the renewal is under way, and its delay of a second
      // leaves time for the stop. No event may have come out yet; the "conversation" event checked
      // below follows only after the stop.
      ASSERT_TRUE(
          testing::wait_for([&] { return server_->count("/api/v1/auth/refresh") == 1; }, std::chrono::seconds(10)));
      EXPECT_TRUE(events_.kinds().empty());
      EXPECT_EQ(assistant_cancel(state_, CommandArgs("assistant_cancel", Json{{"requestId", "req-1"}})).json, "null");
    });
    const Answer answer = chat(request());
    canceller.join();
    expect_cancelled_without_text(answer);
    EXPECT_EQ(server_->count(backend_service::kAiResponses), 0u);
    EXPECT_EQ(events_.kinds(), std::vector<std::string>{"conversation"});
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_TRUE(flags().empty());
  }
}

// The renewal of the sign-in a turn starts with, answered by the rate limiter in front of
// the backend (with a page, nothing or JSON): the assistant is rate limited, as for the
// gateway's own 429, the sign-in holds, and nothing is asked or stored.
TEST_F(AssistantChat, ARenewalAnswered429IsTheAssistantRateLimited) {
  for (const char* renewal : {R"({"path":"/api/v1/auth/refresh","status":429,"body":"<html>Slow down</html>"})",
                              R"({"path":"/api/v1/auth/refresh","status":429})",
                              R"({"path":"/api/v1/auth/refresh","status":429,"json":{"errorCode":"rate_limited"}})"}) {
    SCOPED_TRACE(renewal);
    server_->reset();
    state_.auth = testing::signed_in_auth(*server_);
    // The stored credential is the refresh token. It is noted before the turn and compared
    // afterwards with both the session in memory and the credential entry, since a 429 must not
    // sign the user out in either place.
    const std::string stored_sign_in = state_.auth->credentials("")->read(UnlockPrompt::never).value().value();
    server_->script(Json::array({Json::parse(renewal)}));
    const Answer answer = chat(request());
    ASSERT_FALSE(answer.ok);
    EXPECT_EQ(text_of(answer), "The assistant is rate limited. Wait a moment and ask again.");
    EXPECT_EQ(server_->count(backend_service::kAiResponses), 0u);
    // The session is read under its lock, which is held to the end of the pass and released before
    // the next one replaces state_.auth.
    std::lock_guard lock(state_.auth->session_lock);
    ASSERT_TRUE(state_.auth->session.has_value());
    EXPECT_EQ(state_.auth->session->refresh_token, stored_sign_in);
    EXPECT_EQ(state_.auth->credentials("")->read(UnlockPrompt::never).value(), stored_sign_in);
  }
}

// "Regenerate", "Retry" and "Edit" ask a question again in place of a stored one. Until
// the new answer begins, the stored question and its answer stay, whatever stops the turn.
TEST_F(AssistantChat, AQuestionAskedAgainReplacesTheOldOneOnlyOnceItsAnswerBegins) {
  const char* kAsked = "Sóng chiều nay thế nào?";
  // The stored messages written as "role:text", in order. A case whose "after" equals this list
  // expects the replacement not to have happened, and the event check further down is derived from
  // that same comparison.
  const std::vector<std::string> kKept{"user:Gió?", "assistant:Nhẹ.", "user:Sóng?", "assistant:1 m."};
  const struct {
    const char* name;
    bool renewed_here;     // false: the sign-in has expired on this side too
    const char* rules;     // the stand-in's scripted answers
    const char* rounds;    // the gateway's rounds
    bool stop_at_gateway;  // a stop once the gateway has been asked
    bool ok;
    std::vector<std::string> after;
  } cases[] = {
      {"sign-in expired here, its renewal out of reach", false,
       R"([{"path":"/api/v1/auth/refresh","drop":true,"times":null}])", "[]", false, false, kKept},
      {"sign-in expired at the service, its renewal out of reach", true,
       R"([{"path":"/api/v1/auth/refresh","drop":true,"times":null}])",
       R"([{"status":401,"json":{"message":"expired"}}])", false, false, kKept},
      {"gateway out of reach", true, R"([{"path":"/api/v1/ai/responses","drop":true,"times":null}])", "[]", false,
       false, kKept},
      {"gateway fails before answering", true, "[]",
       R"([{"events":[{"created":{}},{"failed":{"code":"server_error","message":"busy"}}]}])", false, false, kKept},
      {"stopped before the answer began", true, "[]", R"([{"events":[{"created":{}}],"hang":true}])", true, true,
       kKept},
      {"the network in between answers a page", true,
       R"([{"path":"/api/v1/ai/responses","status":200,"contentType":"text/html","body":"<html>Sign in</html>"}])",
       "[]", false, false, kKept},
      {"the gateway answers nothing", true, R"([{"path":"/api/v1/ai/responses","status":200}])", "[]", false, false,
       kKept},
      {"the answer began, then the link dropped",
       true,
       "[]",
       R"([{"events":[{"text":"Sóng "}],"close":true}])",
       false,
       false,
       {"user:Gió?", "assistant:Nhẹ.", std::string("user:") + kAsked, "error:"}},
      {"answered",
       true,
       "[]",
       R"([{"events":[{"text":"Sóng 1,5 m."},{"completed":{}}]}])",
       false,
       true,
       {"user:Gió?", "assistant:Nhẹ.", std::string("user:") + kAsked, "assistant:Sóng 1,5 m."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->reset();
    state_.auth = testing::signed_in_auth(*server_);
    // Renews the token now, before the case's rules are set, because those may drop refresh
    // requests. With a token in hand the turn gets as far as the gateway; without this step it
    // already fails at the renewal.
    if (c.renewed_here) {
      ASSERT_TRUE(valid_access_token(*state_.auth).ok());
    }
    // Rebuilds the same two exchanges for each case. The second one, "u-old" and "a-old", is the
    // one asked again, so a replacement must remove both its question and its answer and leave the
    // first exchange alone.
    ASSERT_TRUE(delete_conversation(state_.assistant->chat, "conv-1").ok());
    ASSERT_TRUE(create_conversation(state_.assistant->chat, "conv-1", "Gió?").ok());
    for (const auto& [id, role, text] : std::vector<std::array<const char*, 3>>{{"u-0", "user", "Gió?"},
                                                                                {"a-0", "assistant", "Nhẹ."},
                                                                                {"u-old", "user", "Sóng?"},
                                                                                {"a-old", "assistant", "1 m."}}) {
      ASSERT_TRUE(append_chat_message(state_.assistant->chat, "conv-1", ChatMessage{id, role, text, {}, {}, ""}).ok());
    }
    events_.clear();
    server_->script(Json::parse(c.rules));
    script(Json::parse(c.rounds));
    // Started for every case so that the join below needs no condition; where no stop is wanted it
    // returns at once.
    std::thread stopper([&] {
      if (!c.stop_at_gateway) return;
      ASSERT_TRUE(testing::wait_for([&] { return server_->count(backend_service::kAiResponses) == 1; },
                                    std::chrono::seconds(10)));
      EXPECT_EQ(assistant_cancel(state_, CommandArgs("assistant_cancel", Json{{"requestId", "req-1"}})).json, "null");
    });
    ChatRequest asked_again = request(kAsked);
    // Names the stored question to be replaced. The new question keeps its own id, "u-1", so this
    // is a replacement and not an update under the same id.
    asked_again.replaces_message_id = "u-old";
    const Answer answer = chat(asked_again);
    stopper.join();

    EXPECT_EQ(answer.ok, c.ok) << answer.json;
    std::vector<std::string> after;
    // The wording of an error record is left out, because this table is about which messages
    // remain and not about how a failure is phrased.
    for (const ChatMessage& message : stored()) {
      after.push_back(message.role + ":" + (message.role == "error" ? "" : message.text));
    }
    EXPECT_EQ(after, c.after);
    const bool replaced = c.after != kKept;
    // The page learns that the question took its place from the "conversation" event,
    // which comes before the first piece of the answer; a stop before then stores nothing.
    EXPECT_EQ(!events_.kinds().empty() && events_.kinds()[0] == "conversation", replaced);
    if (c.stop_at_gateway) {
      EXPECT_EQ(Json::parse(answer.json)["message"], nullptr);
    }
    EXPECT_TRUE(flags().empty());
  }
  // The model saw what came before the question it replaced, and the question once.
  const Json input =
      Json::parse(server_->requests(backend_service::kAiResponses)[0]["body"].get<std::string>())["input"];
  // Each case starts with a reset, so the request read here is that of the last one, "answered".
  // Developer items are skipped to leave the conversation itself: the first exchange and the new
  // question, with neither "Sóng?" nor its answer.
  std::vector<std::string> seen;
  for (const Json& item : input) {
    if (item["role"] != "developer")
      seen.push_back(item["role"].get<std::string>() + ":" + item["content"].get<std::string>());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"user:Gió?", "assistant:Nhẹ.", std::string("user:") + kAsked}));
}

// Through the router, as the page sends them: the chat command waits for a thread of a
// busy pool, and the stop sent meanwhile still reaches its turn.
class AssistantChatCommand : public AssistantChat {
 protected:
  static Json chat_args(const char* request_id = "req-1") {
    return {{"request",
             {{"requestId", request_id},
              {"conversationId", "conv-1"},
              {"userMessageId", "u-1"},
              {"assistantMessageId", "a-1"},
              {"message", "Gió thế nào?"},
              {"language", "en"}}}};
  }
  // Hands the command over and returns without waiting for its answer, which the responder
  // collects. That leaves the test free to send a stop while the turn is queued or running.
  std::shared_ptr<testing::FakeResponder> dispatch_chat() {
    auto responder = std::make_shared<testing::FakeResponder>();
    EXPECT_TRUE(invoke_handler(state_, CommandRequest{"assistant_chat", chat_args(), Reply(responder)}));
    return responder;
  }
  void stop_through_the_router() {
    const testing::CommandOutcome stopped = testing::call_command(state_, "assistant_cancel", {{"requestId", "req-1"}});
    EXPECT_TRUE(stopped.ok);
    EXPECT_EQ(stopped.text, "null");
  }
  // Gives the reply the shape the direct tests use, so their checks apply here too. With no reply
  // to take, it yields a failed answer that makes those checks fail with a readable text.
  static Answer answer_of(const testing::FakeResponder& responder) {
    const auto answer = responder.only();
    return answer ? Answer{answer->ok, answer->json} : Answer::error("no answer");
  }
};

// Holds every thread of the async pool until released.
class BusyPool {
 public:
  // Posts one blocking task for each thread and waits until all have started, so that whatever is
  // posted next has to queue. Each task has its own copy of the future and touches the object only
  // to count itself, so once all are counted they no longer depend on it.
  BusyPool() {
    const std::size_t threads = task_pool_threads(TaskPool::async);
    for (std::size_t i = 0; i < threads; ++i) {
      EXPECT_TRUE(post_task(TaskPool::async, [this, released = released_] {
        ++held_;
        released.wait();
      }));
    }
    EXPECT_TRUE(testing::wait_for([&] { return held_.load() == threads; }));
  }
  BusyPool(const BusyPool&) = delete;
  BusyPool& operator=(const BusyPool&) = delete;
  ~BusyPool() { release(); }
  void release() {
    // The exchange lets only the first call set the promise. A second set_value would throw, and
    // the destructor calls release() even after a release by hand.
    if (!released_now_.exchange(true)) release_.set_value();
  }

 private:
  std::promise<void> release_;
  // Initialized from release_, so it must stay declared after it.
  std::shared_future<void> released_ = release_.get_future().share();
  std::atomic<std::size_t> held_{0};
  std::atomic<bool> released_now_{false};
};

TEST_F(AssistantChatCommand, AStopSentWhileTheChatWaitsForAThreadStopsItsTurn) {
  script(Json::parse(R"([{"events":[{"text":"A whole answer"},{"completed":{}}]}])"));
  std::shared_ptr<testing::FakeResponder> chat;
  {
    // The pool stays blocked for this scope: the chat is queued, the stop is sent, and only the
    // closing brace lets the turn start. The turn therefore meets a flag that is already set and
    // must end without asking the gateway.
    BusyPool busy;
    chat = dispatch_chat();
    EXPECT_EQ(flags().count("req-1"), 1u) << "the flag stands from the dispatch on";
    stop_through_the_router();
  }
  ASSERT_TRUE(testing::wait_for([&] { return chat->count() == 1; }));
  expect_cancelled_without_text(answer_of(*chat));
  EXPECT_EQ(server_->count(backend_service::kAiResponses), 0u);
  EXPECT_EQ(stored().size(), 2u);
  EXPECT_EQ(stored()[1].meta["cancelled"], true);
  EXPECT_TRUE(flags().empty());
}

TEST_F(AssistantChatCommand, AStopEndsTheWaitForTheSignInsRenewalAtOnce) {
  // The renewal takes 4 s and then fails.
  server_->script(Json::parse(R"([{"path":"/api/v1/auth/refresh","delayMs":4000,"status":502}])"));
  script(Json::parse(R"([{"events":[{"text":"A whole answer"},{"completed":{}}]}])"));
  auto chat = dispatch_chat();
  ASSERT_TRUE(testing::wait_for([&] { return server_->count("/api/v1/auth/refresh") == 1; }));
  stop_through_the_router();
  // The limit of 2 s lies well below the renewal's 4 s, so an answer in time can only come from
  // the stop and not from the end of the renewal.
  ASSERT_TRUE(testing::wait_for([&] { return chat->count() == 1; }, std::chrono::milliseconds(2000)))
      << "the stop waited for the renewal";
  expect_cancelled_without_text(answer_of(*chat));
  EXPECT_TRUE(flags().empty());

  // The renewal's end finds the command answered: nothing more happens. Looked at once
  // the renewal has ended (not while it still runs), and what it set off on the pool had
  // a moment to run.
  ASSERT_TRUE(testing::wait_for(
      [&] {
        std::lock_guard lock(state_.auth->session_lock);
        return !state_.auth->busy;
      },
      std::chrono::seconds(10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(chat->count(), 1u);
  EXPECT_EQ(server_->count(backend_service::kAiResponses), 0u);
  EXPECT_EQ(stored().size(), 2u);
}

TEST_F(AssistantChatCommand, AChatThatIsNotStoppedRunsAsBeforeAndLeavesNoFlag) {
  script(Json::parse(R"([{"events":[{"text":"Biển êm."},{"completed":{}}]}])"));
  const testing::CommandOutcome answer = testing::call_command(state_, "assistant_chat", chat_args());
  ASSERT_TRUE(answer.ok) << answer.text;
  EXPECT_EQ(answer.value["message"]["text"], "Biển êm.");
  EXPECT_EQ(answer.value["message"]["meta"]["cancelled"], false);
  EXPECT_TRUE(flags().empty());
  // A request the body refuses leaves no flag behind either.
  Json bad = chat_args("bad id");
  EXPECT_FALSE(testing::call_command(state_, "assistant_chat", bad).ok);
  bad["request"]["requestId"] = "req-2";
  bad["request"].erase("message");
  EXPECT_FALSE(testing::call_command(state_, "assistant_chat", bad).ok);
  EXPECT_TRUE(flags().empty());
}

// Ending a turn must not remove a flag merely because the id matches. The 300 ms before the
// completion give the second thread time to put its own flag under "req-1" once the "conversation"
// and first text events are out. Comparing the pointers shows that the very same flag is left.
TEST_F(AssistantChat, ATurnRemovesOnlyItsOwnCancelFlag) {
  script(Json::parse(R"([{"events":[{"text":"a"},{"delayMs":300,"completed":{}}]}])"));
  const CancelFlag later = std::make_shared<StopFlag>();
  std::thread second_turn([&] {
    ASSERT_TRUE(testing::wait_for([&] { return events_.kinds().size() == 2; }, std::chrono::seconds(10)));
    register_flag("req-1", later);  // as a second turn under the same id
  });
  ASSERT_TRUE(chat(request()).ok);
  second_turn.join();
  const auto left = flags();
  ASSERT_EQ(left.count("req-1"), 1u);
  EXPECT_EQ(left.at("req-1"), later);
}

// Each of the three requests fails a different check: a blank question, an id with a space, and no
// sign-in, whose message follows the request's language. None may emit an event or create the
// conversation, so loading it must succeed and find nothing.
TEST_F(AssistantChat, ChecksComeFirstAndStoreNothing) {
  EXPECT_EQ(text_of(chat(request(" \n\t "))), "The question is empty");
  ChatRequest bad = request();
  bad.user_message_id = "u 1";
  EXPECT_EQ(text_of(chat(bad)), "invalid id");
  state_.auth = std::make_shared<AuthState>(std::make_shared<testing::MemoryCredentialEntry>(std::nullopt));
  ChatRequest vi = request();
  vi.language = "vi";
  EXPECT_EQ(text_of(chat(vi)), "Đăng nhập tài khoản Pelora để dùng Trợ lý AI.");
  EXPECT_TRUE(events_.kinds().empty());
  auto detail = load_conversation(state_.assistant->chat, "conv-1");
  ASSERT_TRUE(detail.ok());
  EXPECT_FALSE(detail->has_value());
}

// Of 9000 characters 8000 are kept and an ellipsis is added. The store and the gateway must get
// the same shortened text, or the history would differ from what the model was asked.
TEST_F(AssistantChat, AVeryLongQuestionIsStoredShortened) {
  script(Json::parse(R"([{"events":[{"completed":{}}]}])"));
  ASSERT_TRUE(chat(request(std::string(9000, 'q'))).ok);
  const auto messages = stored();
  EXPECT_EQ(messages[0].text, std::string(8000, 'q') + "…");
  const Json body = Json::parse(server_->requests(backend_service::kAiResponses)[0]["body"].get<std::string>());
  EXPECT_EQ(body["input"].back()["content"], std::string(8000, 'q') + "…");
}

TEST_F(AssistantChat, AnAnswerReadsBackAsItWasShownWhateverTheModelsArguments) {
  // Arguments 127 levels deep would lie 129 deep in the stored parts: such a call is not
  // run, so the answer with its other step reads back exactly as the page got it.
  const std::string deep = R"({"a":)" + std::string(126, '[') + std::string(126, ']') + "}";
  const auto call = [](const char* id, const std::string& arguments) {
    return Json{{"functionCall", {{"name", "show_on_map"}, {"arguments", arguments}, {"callId", id}}}};
  };
  // The first round asks for two tool calls and the second gives the text, so the turn makes two
  // requests. Of the calls only "c2" becomes a part, which together with the text makes the two
  // parts expected below.
  script(Json::array(
      {{{"events", Json::array({call("c1", deep), call("c2", R"({"lat":10})"), {{"completed", Json::object()}}})}},
       {{"events", Json::array({{{"text", "Đây"}}, {{"completed", Json::object()}}})}}}));
  const Answer answer = chat(request());
  ASSERT_TRUE(answer.ok) << answer.json;
  const Json shown = Json::parse(answer.json)["message"]["parts"];
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]["id"], "c2");
  const auto messages = stored();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].parts, shown);

  const auto requests = server_->requests(backend_service::kAiResponses);
  ASSERT_EQ(requests.size(), 2u);
  // The second request carries the results of the first round. The call that was not run still
  // gets an output under its id, holding the error as JSON text, so the model learns why there is
  // no result.
  const Json input = Json::parse(requests[1]["body"].get<std::string>())["input"];
  const Json not_run = {{"call_id", "c1"},
                        {"output", to_json_text(Json{{"error", std::string(kArgumentsTooDeep)}})},
                        {"type", "function_call_output"}};
  EXPECT_NE(std::find(input.begin(), input.end(), not_run), input.end());
}

// A turn id is trimmed, so " turn_7 " is accepted, but a space inside makes it invalid and the
// request id is used, in lower case, if it is a UUID. With neither, each call makes a new id: the
// 4 at index 14 and one of 8, 9, a or b at index 19 mark a random UUID.
TEST(ChatTurnId, ValidTurnIdThenUuidRequestIdThenFresh) {
  ChatRequest r;
  r.request_id = "ABCDEF01-2345-6789-ABCD-EF0123456789";
  EXPECT_EQ(chat_turn_id(r), "abcdef01-2345-6789-abcd-ef0123456789");
  r.turn_id = " turn_7 ";
  EXPECT_EQ(chat_turn_id(r), "turn_7");
  r.turn_id = "turn 7";
  EXPECT_EQ(chat_turn_id(r), "abcdef01-2345-6789-abcd-ef0123456789");
  r = ChatRequest();
  r.request_id = "hello";
  const std::string first = chat_turn_id(r);
  EXPECT_NE(first, chat_turn_id(r));
  ASSERT_EQ(first.size(), 36u);
  EXPECT_EQ(first[14], '4');
  EXPECT_NE(std::string("89ab").find(first[19]), std::string::npos);
  EXPECT_EQ(first, ascii_lower(first));
}

TEST_F(AssistantChat, TurnsRunSideBySideWhileHistoryIsRead) {
  // Unscripted, the stand-in streams a short answer of its own to every turn.
  std::vector<std::thread> turns;
  // Sized before the threads start, so each turn writes its own element and the vector does not
  // move under them.
  std::vector<Answer> answers(3);
  for (int i = 0; i < 3; ++i) {
    turns.emplace_back([&, i] {
      ChatRequest r = request("Câu hỏi " + std::to_string(i), "req-" + std::to_string(i));
      r.conversation_id = "conv-" + std::to_string(i);
      r.user_message_id = "u-" + std::to_string(i);
      r.assistant_message_id = "a-" + std::to_string(i);
      answers[static_cast<std::size_t>(i)] = run_chat_command(*state_.assistant, *state_.auth, r, events_, tools_);
    });
  }
  // Listing has to succeed each time while the turns are writing, so neither side may make the
  // other fail.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(list_conversations(state_.assistant->chat, std::nullopt).ok());
  for (auto& turn : turns) turn.join();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(answers[static_cast<std::size_t>(i)].ok) << answers[static_cast<std::size_t>(i)].json;
    auto detail = load_conversation(state_.assistant->chat, "conv-" + std::to_string(i));
    ASSERT_TRUE(detail.ok() && detail->has_value());
    EXPECT_EQ((*detail)->messages.size(), 2u);
  }
  EXPECT_TRUE(flags().empty());
}

// Sent twice, so that the first stop cannot leave something behind on which the second would fail.
TEST_F(AssistantChat, CancelOfAnUnknownIdIsHarmless) {
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(assistant_cancel(state_, CommandArgs("assistant_cancel", Json{{"requestId", "nobody"}})).json, "null");
  }
}

// The request leaves out the language and carries an empty context, and the turn must still run.
TEST_F(AssistantChat, RunsThroughTheRouter) {
  script(Json::parse(R"([{"events":[{"text":"Xin chào"},{"completed":{}}]}])"));
  const Json args = {{"request",
                      {{"requestId", "req-9"},
                       {"conversationId", "conv-1"},
                       {"userMessageId", "u-1"},
                       {"assistantMessageId", "a-1"},
                       {"message", "Chào"},
                       {"context", Json::object()}}}};
  const auto outcome = testing::call_command(state_, "assistant_chat", args);
  ASSERT_TRUE(outcome.ok) << outcome.text;
  EXPECT_EQ(outcome.value["message"]["text"], "Xin chào");
  EXPECT_EQ(stored().size(), 2u);
}

// Adds a status call through the router to the chat fixture. The command itself must succeed in
// every state tested; how far the check got is told by the fields of its value.
class AssistantStatus : public AssistantChat {
 protected:
  Json status(const char* language = "en") {
    const auto outcome = testing::call_command(state_, "assistant_status", Json{{"language", language}});
    EXPECT_TRUE(outcome.ok) << outcome.text;
    return outcome.value;
  }
};

// The states are told apart by three fields: a server without AI is signed in but not configured,
// and a refused token is reachable but not signed in. A status 200 whose body is not JSON counts
// as not configured instead of failing the command.
TEST_F(AssistantStatus, ReportsHowFarTheCheckGot) {
  const Json ready = status();
  EXPECT_EQ(ready["reachable"], true);
  EXPECT_EQ(ready["signedIn"], true);
  EXPECT_EQ(ready["configured"], true);
  EXPECT_EQ(ready["message"], nullptr);
  EXPECT_EQ(ready["backendUrl"], server_->http_base());
  EXPECT_EQ(server_->requests("/api/v1/ai/status").at(0)["query"], "model=assistant");

  server_->configure(Json{{"aiConfigured", false}});
  const Json unconfigured = status();
  EXPECT_EQ(unconfigured["configured"], false);
  EXPECT_EQ(unconfigured["message"], "AI is not configured on the Pelora server yet. Contact your administrator.");

  // Refused again after the one renewal.
  server_->script(
      Json::array({{{"path", "/api/v1/ai/status"}, {"status", 401}, {"json", Json::object()}, {"times", 2}}}));
  const Json refused = status();
  EXPECT_EQ(refused["reachable"], true);
  EXPECT_EQ(refused["signedIn"], false);
  EXPECT_EQ(refused["message"], "Sign in to your Pelora account to use the AI Assistant.");

  server_->script(Json::array({{{"path", "/api/v1/ai/status"}, {"status", 200}, {"body", "not json"}}}));
  EXPECT_EQ(status()["configured"], false);
}

// The backend's own 401 to a token this computer still holds (its clock behind, a token
// ended early) renews the sign-in once and asks again, as every authorized request does;
// only a sign-in the backend refuses to renew, ended from elsewhere, is "not signed in".
TEST_F(AssistantStatus, TheBackendsOwn401RenewsTheSignInOnce) {
  // "before" runs once a valid token is in hand, so each case breaks a sign-in that this side
  // still believes in.
  const struct {
    const char* name;
    std::function<void()> before;
    bool signed_in;
  } cases[] = {
      {"an access token ended early",
       [] { server_->control(HttpMethod::post, "/__standin/account/expire-access-tokens"); }, true},
      {"a 401 with the backend's error object",
       [] {
         server_->script(Json::array(
             {{{"path", "/api/v1/ai/status"}, {"status", 401}, {"json", {{"errorCode", "token_expired"}}}}}));
       },
       true},
      {"a sign-in ended from another computer",
       [this] {
         std::string refresh;
         {
           // The scope ends the lock before the request goes out. Sending the logout straight to
           // the server leaves the session here unaware that it has ended.
           std::lock_guard lock(state_.auth->session_lock);
           refresh = state_.auth->session->refresh_token;
         }
         server_->control(HttpMethod::post, "/api/v1/auth/logout", Json{{"refreshToken", refresh}});
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->reset();
    state_.auth = testing::signed_in_auth(*server_);
    // Makes the first of the two renewals counted below; the second is the one set off by the 401.
    // A third would mean that the status check renews more than once.
    ASSERT_TRUE(valid_access_token(*state_.auth).value().has_value());
    c.before();
    const Json answered = status();
    EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 2u) << "renewals, the restore's included";
    EXPECT_EQ(answered["reachable"], true);
    EXPECT_EQ(answered["signedIn"], c.signed_in);
    if (c.signed_in) {
      EXPECT_EQ(answered["configured"], true);
      EXPECT_EQ(answered["message"], nullptr);
      // Two status requests: the refused one and its repeat with the new token. Where the renewal
      // is refused there is no token to repeat with, so the count stays at one and the session is
      // dropped.
      EXPECT_EQ(server_->count("/api/v1/ai/status"), 2u);
    } else {
      EXPECT_EQ(answered["message"], "Sign in to your Pelora account to use the AI Assistant.");
      EXPECT_EQ(server_->count("/api/v1/ai/status"), 1u);
      std::lock_guard lock(state_.auth->session_lock);
      EXPECT_FALSE(state_.auth->session.has_value());
    }
  }
}

// Without a sign-in the check ends before any request, so reachable is false because the server
// was not asked, not because it failed to answer.
TEST_F(AssistantStatus, SignedOutSendsNothing) {
  state_.auth = std::make_shared<AuthState>(std::make_shared<testing::MemoryCredentialEntry>(std::nullopt));
  const Json signed_out = status("th");
  EXPECT_EQ(signed_out["reachable"], false);
  EXPECT_EQ(signed_out["message"], "เข้าสู่ระบบบัญชี Pelora เพื่อใช้ผู้ช่วย AI");
  EXPECT_EQ(server_->count("/api/v1/ai/status"), 0u);
}

}  // namespace
}  // namespace pelora
