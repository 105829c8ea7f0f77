#include <gtest/gtest.h>

#include <stdexcept>

#include "app/assistant/assistant_state.h"
#include "app/assistant/chat_history_commands.h"
#include "app/lib/router.h"
#include "app/lib/setup.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

using Body = Answer (*)(AppState&, const CommandArgs&);

class ChatHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupOptions options;
    options.user_data_dir = folder_.path();
    ASSERT_TRUE(app_setup(state_, options).ok());
    exec(
        "INSERT INTO chat_conversations VALUES ('c1', 'Gió', '2025-01-01T00:00:00.000Z', '2025-01-02T00:00:00.000Z'),"
        "('c2', 'Other', '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z');"
        "INSERT INTO chat_messages (id, conversation_id, seq, role, text, created_at) VALUES "
        "('m1', 'c1', 1, 'user', 'q1', 't'), ('m2', 'c1', 2, 'assistant', 'a1', 't'),"
        "('m3', 'c1', 3, 'user', 'q2', 't'), ('m4', 'c1', 4, 'assistant', 'a2', 't'),"
        "('n1', 'c2', 1, 'user', 'q', 't');");
  }

  void exec(const std::string& sql) {
    auto db = lock_chat_store(state_.assistant->chat);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE((*db)->exec(sql).ok()) << sql;
  }

  std::string query(const std::string& sql) {
    auto db = lock_chat_store(state_.assistant->chat);
    auto st = (*db)->prepare(sql);
    EXPECT_TRUE(st.ok()) << sql;
    if (!st.ok() || !*st->step()) return "<none>";
    return st->is_null(0) ? "<null>" : st->text(0);
  }

  // The answer's JSON text, prefixed "error: " when the command failed.
  std::string run(Body body, const char* command, const std::string& args) {
    const Json parsed = Json::parse(args);
    const Answer answer = body(state_, CommandArgs(command, parsed));
    return answer.ok ? answer.json : "error: " + Json::parse(answer.json).get<std::string>();
  }

  testing::TempFolder folder_;
  AppState state_;
};

TEST_F(ChatHistory, ArgumentsAreReadInOrderBeforeAnythingRuns) {
  struct Case {
    Body body;
    const char* command;
    const char* args;
    const char* answer;
  };
  const Case cases[] = {
      {chat_rename, "chat_rename", R"({"title":"x"})",
       "error: invalid args `id` for command `chat_rename`: command chat_rename missing required key id"},
      {chat_rename, "chat_rename", R"({"id":"c1"})",
       "error: invalid args `title` for command `chat_rename`: command chat_rename missing required key title"},
      {chat_rename, "chat_rename", R"({"id":7})",
       "error: invalid args `id` for command `chat_rename`: invalid type: integer `7`, expected a string"},
      {chat_delete, "chat_delete", R"({"id":null})",
       "error: invalid args `id` for command `chat_delete`: invalid type: null, expected a string"},
      {chat_truncate, "chat_truncate", R"({"messageId":"m1"})",
       "error: invalid args `conversationId` for command `chat_truncate`: command chat_truncate missing required key "
       "conversationId"},
      {chat_truncate, "chat_truncate", R"({"conversationId":"c1","messageId":["m1"]})",
       "error: invalid args `messageId` for command `chat_truncate`: invalid type: sequence, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.body, c.command, c.args), c.answer) << c.args;
  EXPECT_EQ(query("SELECT COUNT(*) FROM chat_messages"), "5");
  EXPECT_EQ(query("SELECT title FROM chat_conversations WHERE id = 'c1'"), "Gió");
}

TEST_F(ChatHistory, RenameNormalisesTheTitleAndKeepsUpdatedAt) {
  struct Case {
    std::string title;
    std::string answer;
    std::string stored;
  };
  const Case cases[] = {
      {"  \n \r\n\t", "error: empty title", "Gió"},
      {"\n  Cá ngừ ở đâu?  \r\nsecond\nthird", "null", "Cá ngừ ở đâu?"},
      {std::string(100, 'x'), "null", std::string(80, 'x') + "…"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(chat_rename, "chat_rename", Json{{"id", "c1"}, {"title", c.title}}.dump()), c.answer);
    EXPECT_EQ(query("SELECT title FROM chat_conversations WHERE id = 'c1'"), c.stored);
  }
  EXPECT_EQ(query("SELECT updated_at FROM chat_conversations WHERE id = 'c1'"), "2025-01-02T00:00:00.000Z");
  EXPECT_EQ(run(chat_rename, "chat_rename", R"({"id":"nope","title":"T"})"), "null");
}

TEST_F(ChatHistory, DeleteRemovesMessagesAndAnswersWhetherItFoundOne) {
  EXPECT_EQ(run(chat_delete, "chat_delete", R"({"id":"c1"})"), "true");
  EXPECT_EQ(query("SELECT COUNT(*) FROM chat_messages WHERE conversation_id = 'c1'"), "0");
  EXPECT_EQ(run(chat_delete, "chat_delete", R"({"id":"c1"})"), "false");
  EXPECT_EQ(run(chat_delete, "chat_delete", R"({"id":"' OR 1=1 --"})"), "false");
  EXPECT_EQ(query("SELECT COUNT(*) FROM chat_messages"), "1");  // c2 untouched
}

TEST_F(ChatHistory, TruncateRemovesTheMessageAndEveryLaterOne) {
  EXPECT_EQ(run(chat_truncate, "chat_truncate", R"({"conversationId":"c1","messageId":"n1"})"),
            "error: message not found");
  EXPECT_EQ(run(chat_truncate, "chat_truncate", R"({"conversationId":"c1","messageId":"zz"})"),
            "error: message not found");
  EXPECT_EQ(run(chat_truncate, "chat_truncate", R"({"conversationId":"c1","messageId":"m3"})"), "2");
  EXPECT_EQ(query("SELECT group_concat(id) FROM chat_messages WHERE conversation_id = 'c1'"), "m1,m2");
  EXPECT_EQ(run(chat_truncate, "chat_truncate", R"({"conversationId":"c1","messageId":"m1"})"), "2");
  EXPECT_EQ(query("SELECT COUNT(*) FROM chat_messages WHERE conversation_id = 'c1'"), "0");
  EXPECT_EQ(query("SELECT title || ' ' || updated_at FROM chat_conversations WHERE id = 'c1'"),
            "Gió 2025-01-02T00:00:00.000Z");
}

TEST_F(ChatHistory, ListAnswersSummariesNewestFirstAndABlankQueryIsNone) {
  exec("UPDATE chat_messages SET text = 'Gió cấp 5' WHERE id = 'm4'");
  const std::string all =
      R"([{"id":"c1","title":"Gió","createdAt":"2025-01-01T00:00:00.000Z","updatedAt":"2025-01-02T00:00:00.000Z",)"
      R"("messageCount":4,"preview":"Gió cấp 5"},)"
      R"({"id":"c2","title":"Other","createdAt":"2025-01-01T00:00:00.000Z","updatedAt":"2025-01-01T00:00:00.000Z",)"
      R"("messageCount":1,"preview":null}])";
  EXPECT_EQ(run(chat_list, "chat_list", "{}"), all);
  EXPECT_EQ(run(chat_list, "chat_list", R"({"query":null})"), all);
  EXPECT_EQ(run(chat_list, "chat_list", R"({"query":" \t "})"), all);
  EXPECT_EQ(run(chat_list, "chat_list", R"({"query":"OTHER"})").substr(0, 12), R"([{"id":"c2",)");
  EXPECT_EQ(run(chat_list, "chat_list", R"({"query":"nothing like it"})"), "[]");
  EXPECT_EQ(run(chat_list, "chat_list", R"({"query":5})"),
            "error: invalid args `query` for command `chat_list`: invalid type: integer `5`, expected a string");
}

TEST_F(ChatHistory, GetAnswersTheWholeConversationOrNull) {
  exec("UPDATE chat_messages SET parts = '[{\"type\":\"text\",\"text\":\"a1\"}]', meta = 'x' WHERE id = 'm2'");
  const std::string detail = run(chat_get, "chat_get", R"({"id":"c2"})");
  EXPECT_EQ(detail, R"({"conversation":{"id":"c2","title":"Other","createdAt":"2025-01-01T00:00:00.000Z",)"
                    R"("updatedAt":"2025-01-01T00:00:00.000Z"},)"
                    R"("messages":[{"id":"n1","role":"user","text":"q","parts":[],"meta":{},"createdAt":"t"}]})");
  const Json c1 = Json::parse(run(chat_get, "chat_get", R"({"id":"c1"})"));
  ASSERT_EQ(c1["messages"].size(), 4u);
  EXPECT_EQ(c1["messages"][1]["parts"][0]["text"], "a1");
  EXPECT_EQ(c1["messages"][1]["meta"], Json::object());
  EXPECT_EQ(run(chat_get, "chat_get", R"({"id":"unknown"})"), "null");
  EXPECT_EQ(run(chat_get, "chat_get", "{}"),
            "error: invalid args `id` for command `chat_get`: command chat_get missing required key id");
}

TEST_F(ChatHistory, PoisonedLockAndMissingStateAreErrors) {
  try {
    auto db = lock_chat_store(state_.assistant->chat);
    throw std::runtime_error("a holder died");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(run(chat_rename, "chat_rename", R"({"id":"c1","title":"T"})"), "error: Chat database lock poisoned");
  EXPECT_EQ(run(chat_delete, "chat_delete", R"({"id":"c1"})"), "error: Chat database lock poisoned");
  EXPECT_EQ(run(chat_truncate, "chat_truncate", R"({"conversationId":"c1","messageId":"m1"})"),
            "error: Chat database lock poisoned");
  EXPECT_EQ(run(chat_list, "chat_list", "{}"), "error: Chat database lock poisoned");
  EXPECT_EQ(run(chat_get, "chat_get", R"({"id":"c1"})"), "error: Chat database lock poisoned");

  AppState empty;
  const Json args = Json::parse(R"({"id":"c1"})");
  const Answer answer = chat_delete(empty, CommandArgs("chat_delete", args));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.json, R"("state not managed for field `state` on command `chat_delete`")");
}

class CapturingResponder : public Responder {
 public:
  void resolve(std::string json_text) override { answer = json_text; }
  void reject(std::string json_text) override { answer = "rejected " + json_text; }
  std::string answer;
};

TEST_F(ChatHistory, TheRouterRunsTheBodiesOnTheCallingThread) {
  auto responder = std::make_shared<CapturingResponder>();
  CommandRequest request{"chat_truncate", Json::parse(R"({"conversationId":"c1","messageId":"m2"})"), Reply(responder)};
  ASSERT_TRUE(invoke_handler(state_, std::move(request)));
  EXPECT_EQ(responder->answer, "3");  // answered before invoke_handler returned

  for (const char* name : {"spots_list", "chat_list", "chat_get", "chat_rename", "chat_delete", "chat_truncate"}) {
    const CommandRow* row = find_command(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->mode, CommandMode::sync) << name;
  }
  EXPECT_EQ(find_command("Chat_delete"), nullptr);
}

}  // namespace
}  // namespace pelora
