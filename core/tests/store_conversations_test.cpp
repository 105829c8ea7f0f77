/*
 * Drives the chat store on a real SQLite file: conversations are created, filled, cut, searched,
 * renamed and deleted through its functions, and raw SQL then shows what was stored. The fixture's
 * helpers share one store and one counter of seconds, so an expected time stamp follows from how
 * often the clock was read before it. Store functions take the store's lock themselves, so a test
 * that uses the database directly does so in a block that ends first. The last test shows that an
 * exception thrown under that lock leaves the store refusing later calls.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/chat/chat_id.h"
#include "core/chat/conversations.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

using namespace std::chrono_literals;

class Conversations : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works on a store that did
  // not open.
  void SetUp() override {
    auto opened = open_chat_store(folder_ / "assistant.sqlite3");
    ASSERT_TRUE(opened.ok()) << opened.error();
    store_ = std::move(opened).value();
  }

  // Every call moves time on by one second, so each write has its own time stamp.
  Clock clock() {
    // The lambda counts in the fixture's tick_, not in a copy, so separate clock() calls carry on
    // from one another: the first reading is 00:00:01, the next 00:00:02. A clock handed over but
    // never read moves nothing.
    return [this] {
      tick_ += 1s;
      return SystemTime(std::chrono::sys_days(std::chrono::year(2026) / 3 / 1)) + tick_;
    };
  }

  ChatMessage append(const std::string& conversation, const std::string& id, const std::string& role,
                     const std::string& text, Json parts = Json::array(), Json meta = Json::object()) {
    // The "ignored" time stamp is replaced by the clock's time. On failure an empty message is
    // returned, so callers can use the result without a check of their own.
    auto stored =
        append_chat_message(store_, conversation, ChatMessage{id, role, text, parts, meta, "ignored"}, clock());
    EXPECT_TRUE(stored.ok()) << stored.error();
    return stored.ok() ? *stored : ChatMessage{};
  }

  std::string query(const std::string& sql) {
    auto db = lock_chat_store(store_);
    auto st = (*db)->prepare(sql);
    EXPECT_TRUE(st.ok()) << sql;
    if (!st.ok() || !*st->step()) return "<none>";
    return st->is_null(0) ? "<null>" : st->text(0);
  }

  std::vector<std::string> listed(std::optional<std::string_view> q) {
    auto list = list_conversations(store_, q);
    EXPECT_TRUE(list.ok());
    std::vector<std::string> ids;
    for (const auto& summary : *list) ids.push_back(summary.id);
    return ids;
  }

  // Members are destroyed in reverse order, so the store goes before the folder that holds its
  // file.
  testing::TempFolder folder_;
  ChatStore store_;
  std::chrono::seconds tick_{0};
};

TEST(ChatId, OnlyShortSafeAsciiIdsPass) {
  // The limit is 80 characters out of letters, digits, "_" and "-". Both functions run on each
  // row, since the yes or no and the error text must agree.
  const struct {
    std::string id;
    bool ok;
  } cases[] = {
      {"a", true},
      {"Conv_1-x", true},
      {std::string(80, 'z'), true},
      {"", false},
      {std::string(81, 'z'), false},
      {"a.b", false},
      {"a b", false},
      {"cá", false},
      {"a/../b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_chat_id(c.id), c.ok) << c.id;
    const Status checked = check_chat_id(c.id);
    EXPECT_EQ(checked.ok() ? "" : checked.error(), c.ok ? "" : "invalid id") << c.id;
  }
}

TEST_F(Conversations, CreateTitlesTheConversationAfterItsFirstLine) {
  auto created = create_conversation(store_, "c1", "\n \t\r\n  Gió mùa hôm nay?  \nsecond", clock());
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_EQ(created->title, "Gió mùa hôm nay?");
  EXPECT_EQ(created->created_at, "2026-03-01T00:00:01.000Z");
  EXPECT_EQ(created->updated_at, created->created_at);

  auto again = create_conversation(store_, "c1", "x", clock());
  ASSERT_FALSE(again.ok());
  EXPECT_NE(again.error().find("UNIQUE"), std::string::npos) << again.error();
  EXPECT_EQ(create_conversation(store_, "c.2", "x", clock()).error(), "invalid id");
  // Neither the repeated id nor the malformed one left a row behind.
  EXPECT_EQ(query("SELECT COUNT(*) FROM chat_conversations"), "1");
}

TEST_F(Conversations, AppendNumbersMessagesAndReusesNumbersAfterATruncate) {
  ASSERT_TRUE(create_conversation(store_, "c1", "q", clock()).ok());
  const ChatMessage first = append("c1", "m1", "user", "q1");
  EXPECT_EQ(first.created_at, "2026-03-01T00:00:02.000Z");
  append("c1", "m2", "assistant", "a1", Json::parse(R"([{"type":"text","text":"a1"}])"),
         Json::parse(R"({"model":"m","cancelled":false})"));
  // Parts come as an object and meta as an array, the wrong way round; they are stored as "[]" and
  // "{}", so the stored shapes stay fixed.
  append("c1", "m3", "error", "boom", Json::object(), Json::array());
  EXPECT_EQ(query("SELECT group_concat(id || seq, ',') FROM chat_messages"), "m11,m22,m33");
  EXPECT_EQ(query("SELECT parts || meta FROM chat_messages WHERE id = 'm2'"),
            R"([{"text":"a1","type":"text"}]{"cancelled":false,"model":"m"})");
  EXPECT_EQ(query("SELECT parts || meta FROM chat_messages WHERE id = 'm3'"), "[]{}");
  EXPECT_EQ(query("SELECT updated_at FROM chat_conversations"), "2026-03-01T00:00:04.000Z");

  // The cut includes the named message: m2 and m3 go, 1 is then the highest number, and m4 gets 2.
  // Truncating reads no clock, so m4 is stamped second 5, straight after m3's 4.
  auto removed = truncate_conversation(store_, "c1", "m2");
  ASSERT_TRUE(removed.ok());
  EXPECT_EQ(*removed, 2u);
  append("c1", "m4", "user", "q2");
  EXPECT_EQ(query("SELECT seq FROM chat_messages WHERE id = 'm4'"), "2");
  EXPECT_EQ(query("SELECT updated_at FROM chat_conversations"), "2026-03-01T00:00:05.000Z");
}

TEST_F(Conversations, AQuestionAskedAgainTakesThePlaceOfTheOldOneAndItsAnswerAllAtOnceOrNotAtAll) {
  // seed leaves c2 alone, so x1 stays a message id of another conversation, and ids("c2") can show
  // that no case touched it.
  ASSERT_TRUE(create_conversation(store_, "c2", "other", clock()).ok());
  append("c2", "x1", "user", "other");
  // Puts c1 back to four messages before each case and removes the c3 that one case makes.
  // Deleting a conversation that is not there is no failure, so the first call works too.
  const auto seed = [&] {
    ASSERT_TRUE(delete_conversation(store_, "c1").ok());
    ASSERT_TRUE(delete_conversation(store_, "c3").ok());
    ASSERT_TRUE(create_conversation(store_, "c1", "Gió?", clock()).ok());
    append("c1", "m1", "user", "Gió?");
    append("c1", "m2", "assistant", "Nhẹ.");
    append("c1", "m3", "user", "Sóng?");
    append("c1", "m4", "error", "Mất kết nối.");
  };
  const auto ids = [&](const char* conversation) {
    return query(std::string("SELECT group_concat(id || ':' || seq, ',') FROM (SELECT id, seq FROM chat_messages "
                             "WHERE conversation_id = '") +
                 conversation + "' ORDER BY seq)");
  };

  // The turn asked again sees what came before the question it replaces.
  seed();
  // Naming m3 stops the read before it, which leaves m1 and m2. x1 belongs to c2, so in c1 it cuts
  // nothing and all four messages come back.
  auto before = load_recent_messages(store_, "c1", "m3");
  ASSERT_TRUE(before.ok() && before->has_value());
  EXPECT_EQ(recent_history((*before)->messages).size(), 2u);
  EXPECT_EQ((*load_recent_messages(store_, "c1", "x1"))->messages.size(), 4u);

  // The removed count covers the replaced question and everything after it: from m3 that is m3 and
  // m4, so 2, and the new question takes number 3. Replacing even the first question keeps the
  // title "Gió?"; only a conversation made by the call is titled after the new question. Storing
  // x1 in c1 fails because c2 already has it: message ids are unique across conversations.
  const struct {
    const char* name;
    const char* conversation;
    const char* replaced;
    const char* question;
    const char* error;  // null: stored
    const char* after;
    std::uint64_t removed;
    const char* title;
  } cases[] = {
      {"the question and its answer go", "c1", "m3", "m5", nullptr, "m1:1,m2:2,m5:3", 2, "Gió?"},
      {"asked again under its own id", "c1", "m3", "m3", nullptr, "m1:1,m2:2,m3:3", 2, "Gió?"},
      {"from the first question", "c1", "m1", "m5", nullptr, "m5:1", 4, "Gió?"},
      {"a question never stored replaces nothing", "c1", "x1", "m5", nullptr, "m1:1,m2:2,m3:3,m4:4,m5:5", 0, "Gió?"},
      {"a conversation never stored is made", "c3", "m9", "m5", nullptr, "m5:1", 0, "Sóng chiều nay?"},
      // The cut is undone with the failed store: never a conversation without both.
      {"a question that cannot be stored cuts nothing", "c1", "m3", "x1", "UNIQUE", "m1:1,m2:2,m3:3,m4:4", 0, ""},
      {"an id outside the rule", "c1", "m3", "m.5", "invalid id", "m1:1,m2:2,m3:3,m4:4", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seed();
    auto replaced = replace_question(store_, c.conversation, c.replaced,
                                     ChatMessage{c.question, "user", "Sóng chiều nay?", {}, {}, ""}, clock());
    if (c.error) {
      ASSERT_FALSE(replaced.ok());
      EXPECT_NE(replaced.error().find(c.error), std::string::npos) << replaced.error();
    } else {
      ASSERT_TRUE(replaced.ok()) << replaced.error();
      EXPECT_EQ(replaced->removed, c.removed);
      EXPECT_EQ(replaced->title, c.title);
      EXPECT_EQ(replaced->question.text, "Sóng chiều nay?");
      // Clock readings are a second apart, so equal times mean that one reading served both the
      // question and its conversation.
      EXPECT_EQ(query(std::string("SELECT updated_at FROM chat_conversations WHERE id = '") + c.conversation + "'"),
                replaced->question.created_at);
    }
    EXPECT_EQ(ids(c.conversation), c.after);
    EXPECT_EQ(ids("c2"), "x1:1");
  }
}

TEST_F(Conversations, AppendRefusesBadIdsRolesAndUnknownConversations) {
  ASSERT_TRUE(create_conversation(store_, "c1", "q", clock()).ok());
  // Roles match exactly, so "User" is refused. "nope" is a well-formed id and is stopped by the
  // foreign key, which SQLite checks only where the connection has that switched on.
  const struct {
    const char* conversation;
    std::string id;
    const char* role;
    const char* error;
  } cases[] = {
      {"c1", std::string(81, 'm'), "user", "invalid id"},
      {"c1", "m.1", "user", "invalid id"},
      {"c1", "m1", "system", "invalid role system"},
      {"c1", "m1", "User", "invalid role User"},
      {"c1", "m1", "", "invalid role "},
      {"nope", "m1", "user", "FOREIGN KEY constraint failed"},
  };
  for (const auto& c : cases) {
    auto stored = append_chat_message(store_, c.conversation, ChatMessage{c.id, c.role, "t", {}, {}, ""}, clock());
    ASSERT_FALSE(stored.ok()) << c.id;
    EXPECT_EQ(stored.error(), c.error);
  }
  EXPECT_EQ(query("SELECT COUNT(*) FROM chat_messages"), "0");
}

TEST_F(Conversations, LoadReadsMessagesOldestFirstAndForgivesBadStoredJson) {
  // An unknown id is an answer, not an error: the result holds an empty optional.
  EXPECT_FALSE(load_conversation(store_, "none")->has_value());
  ASSERT_TRUE(create_conversation(store_, "c1", "q", clock()).ok());
  append("c1", "m1", "user", "q1");
  append("c1", "m2", "assistant", "a1", Json::parse(R"([{"type":"text","text":"a1"}])"), Json{{"durationMs", 5}});
  {
    // The text is damaged through SQL, since append_chat_message takes values that are already
    // parsed.
    auto db = lock_chat_store(store_);
    ASSERT_TRUE((*db)->exec("UPDATE chat_messages SET parts = 'not json', meta = '[1' WHERE id = 'm1'").ok());
  }
  // Nested far deeper than any value written back out may be: read as empty, not a crash.
  const std::string deep_parts = std::string(50000, '[') + std::string(50000, ']');
  std::string deep_meta;
  for (int i = 0; i < 50000; ++i) deep_meta += "{\"a\":";
  deep_meta += "1" + std::string(50000, '}');
  append("c1", "m3", "user", "q2");
  {
    auto db = lock_chat_store(store_);
    auto damage = (*db)->prepare("UPDATE chat_messages SET parts = ?1, meta = ?2 WHERE id = 'm3'");
    ASSERT_TRUE(damage.ok());
    ASSERT_TRUE(damage->bind(1, deep_parts).bind(2, deep_meta).run().ok());
  }
  auto detail = load_conversation(store_, "c1");
  ASSERT_TRUE(detail.ok() && detail->has_value());
  const ConversationDetail& d = **detail;
  EXPECT_EQ(d.conversation.title, "q");
  ASSERT_EQ(d.messages.size(), 3u);
  EXPECT_EQ(d.messages[0].id, "m1");
  EXPECT_EQ(d.messages[2].parts, Json::array());
  EXPECT_EQ(d.messages[2].meta, Json::object());
  EXPECT_EQ(d.messages[0].parts, Json::array());
  EXPECT_EQ(d.messages[0].meta, Json::object());
  // m2 sits between the two damaged messages and comes back whole: bad JSON costs a message only
  // its own parts and meta.
  EXPECT_EQ(d.messages[1].parts.dump(), R"([{"text":"a1","type":"text"}])");
  EXPECT_EQ(d.messages[1].meta.dump(), R"({"durationMs":5})");
  EXPECT_EQ(d.messages[1].created_at, "2026-03-01T00:00:03.000Z");
}

TEST_F(Conversations, AStepWhoseInputWasReadAtTheLimitReadsBackWithItsAnswer) {
  // An input read from outside as deep as allowed lies two levels deeper in the stored
  // parts: the answer reads back with it, and with the card after it.
  const auto parts_with_input = [](std::size_t depth) {
    // A depth of 3 gives "[[[]]]". The stored parts of m1 are thus kMaxJsonDepth + 2 deep and
    // those of m2 one deeper, and that one level empties the whole list, the card included.
    const std::string input = std::string(depth, '[') + std::string(depth, ']');
    return Json::parse(R"([{"id":"c1","input":)" + input + R"(,"name":"n","state":"ok","type":"tool"},)" +
                       R"({"artifact":{"type":"proposal"},"type":"artifact"}])");
  };
  ASSERT_TRUE(create_conversation(store_, "c1", "q", clock()).ok());
  append("c1", "m1", "assistant", "a", parts_with_input(kMaxJsonDepth));
  append("c1", "m2", "assistant", "b", parts_with_input(kMaxJsonDepth + 1));
  auto detail = load_conversation(store_, "c1");
  ASSERT_TRUE(detail.ok() && detail->has_value());
  EXPECT_EQ((*detail)->messages[0].parts, parts_with_input(kMaxJsonDepth));
  // Deeper than anything ever read from outside: read as empty, as before.
  EXPECT_EQ((*detail)->messages[1].parts, Json::array());
}

TEST_F(Conversations, RecentHistoryTakesTheLast24AndLeavesErrorsOut) {
  std::vector<ChatMessage> messages;
  for (int i = 1; i <= 30; ++i) {
    const char* role = i % 10 == 0 ? "error" : (i % 2 == 1 ? "user" : "assistant");
    messages.push_back(ChatMessage{"m" + std::to_string(i), role, std::to_string(i), {}, {}, ""});
  }
  // The window is cut first and the errors leave it afterwards: messages 7 to 30 are 24, less 3
  // errors make 21. Older messages do not fill the gaps, and the last entry is 29 because 30 is an
  // error.
  const auto history = recent_history(messages);
  ASSERT_EQ(history.size(), 21u);  // 7..30 without the errors 10, 20 and 30
  EXPECT_EQ(history.front(), (HistoryEntry{"user", "7"}));
  EXPECT_EQ(history.back(), (HistoryEntry{"user", "29"}));
  EXPECT_TRUE(recent_history({}).empty());

  // A new question reads only the last 24 messages, without their parts.
  ASSERT_TRUE(create_conversation(store_, "c1", "q", clock()).ok());
  for (const ChatMessage& message : messages) {
    append("c1", message.id, message.role, message.text, Json::parse(R"([{"text":"x","type":"text"}])"));
  }
  auto recent = load_recent_messages(store_, "c1");
  ASSERT_TRUE(recent.ok() && recent->has_value());
  const auto& read = (*recent)->messages;
  ASSERT_EQ(read.size(), 24u);
  EXPECT_EQ(read.front().id, "m7");
  EXPECT_EQ(read.back().id, "m30");
  EXPECT_EQ(read.back().parts, Json::array());
  // The 24 messages read give the same history as all 30, so the read must not fetch fewer than
  // recent_history looks at.
  EXPECT_EQ(recent_history(read), history);
  EXPECT_EQ((*recent)->conversation.title, "q");
  EXPECT_FALSE(load_recent_messages(store_, "none")->has_value());
}

TEST_F(Conversations, ListFiltersByTitleOrTextNewestFirstWithTheLatestAnswerAsPreview) {
  ASSERT_TRUE(create_conversation(store_, "c1", "Cá ngừ", clock()).ok());
  append("c1", "m1", "user", "Where is the TUNA?");
  append("c1", "m2", "assistant", std::string(200, 'a'));
  append("c1", "m3", "assistant", "Gần Côn Đảo " + std::string(200, 'x'));
  append("c1", "m4", "user", "thanks");
  ASSERT_TRUE(create_conversation(store_, "c2", "Gió 50%", clock()).ok());
  ASSERT_TRUE(create_conversation(store_, "c3", "\n", clock()).ok());  // empty title

  auto all = list_conversations(store_, std::nullopt);
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->size(), 3u);
  // The order goes by the last write: c1 ends at second 5, c2 is made at 6 and c3 at 7, so c1
  // comes last.
  EXPECT_EQ((*all)[2].id, "c1");
  EXPECT_EQ((*all)[2].message_count, 4u);
  // The preview comes from m3, the latest answer, although the question m4 is later; its first 12
  // characters leave room for 148 more.
  EXPECT_EQ((*all)[2].preview, "Gần Côn Đảo " + std::string(148, 'x'));  // 160 characters, not bytes
  EXPECT_EQ((*all)[0].preview, std::nullopt);

  // The trimmed query may match anywhere in a title or a message, with "%" and "_" as wildcards,
  // and a blank one lists everything. "tuna" is found in the text of m1, not in a title.
  const struct {
    std::optional<std::string_view> query;
    std::vector<std::string> ids;
  } cases[] = {
      {"   ", {"c3", "c2", "c1"}},
      {"%", {"c3", "c2", "c1"}},
      {"tuna", {"c1"}},  // ASCII letters match in either case
      {" Cá ", {"c1"}},  // trimmed
      {"CÁ", {}},        // other letters only match exactly
      {"50\\%", {}},     // no escape: the backslash is looked for literally
      {"G_ó", {"c2"}},   // "_" stands for any one character
      {"' OR 1=1 --", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(listed(c.query), c.ids) << c.query.value_or("<none>");
}

TEST_F(Conversations, RenameAndDeleteAnswerForUnknownIdsWithoutFailing) {
  ASSERT_TRUE(create_conversation(store_, "c1", "old", clock()).ok());
  append("c1", "m1", "user", "q");
  EXPECT_EQ(rename_conversation(store_, "c1", " \n\t").error(), "empty title");
  EXPECT_TRUE(rename_conversation(store_, "c1", "\n  new  \nnext").ok());
  EXPECT_TRUE(rename_conversation(store_, "nope", "x").ok());
  // The time is still second 2, from m1: renaming reads no clock, so it does not move a
  // conversation up the list.
  EXPECT_EQ(query("SELECT title || ' ' || updated_at FROM chat_conversations"), "new 2026-03-01T00:00:02.000Z");

  // m1 exists, but in c1: a message is looked for only within the conversation named.
  EXPECT_EQ(truncate_conversation(store_, "other", "m1").error(), "message not found");
  // The value tells whether there was a conversation to delete; its messages go with it, as the
  // count of 0 shows.
  EXPECT_EQ(*delete_conversation(store_, "c1"), true);
  EXPECT_EQ(*delete_conversation(store_, "c1"), false);
  EXPECT_EQ(query("SELECT COUNT(*) FROM chat_messages"), "0");
}

TEST_F(Conversations, APoisonedLockRunsNothing) {
  try {
    // The lock is let go while the exception unwinds, and that marks the store; a normal release,
    // as in query, does not. The mark stays, so each of the six calls below gets the same error.
    auto db = lock_chat_store(store_);
    throw std::runtime_error("a holder died");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(create_conversation(store_, "c1", "q", clock()).error(), "Chat database lock poisoned");
  EXPECT_EQ(list_conversations(store_, std::nullopt).error(), "Chat database lock poisoned");
  EXPECT_EQ(load_conversation(store_, "c1").error(), "Chat database lock poisoned");
  EXPECT_EQ(delete_conversation(store_, "c1").error(), "Chat database lock poisoned");
  EXPECT_EQ(rename_conversation(store_, "c1", "t").error(), "Chat database lock poisoned");
  EXPECT_EQ(replace_question(store_, "c1", "m1", ChatMessage{"m2", "user", "q", {}, {}, ""}, clock()).error(),
            "Chat database lock poisoned");
}

}  // namespace
}  // namespace pelora
