/*
 * Keeps the assistant's conversations and messages in SQLite. The public functions lock the store
 * and hand the locked connection to helpers, which expect the lock to be held already. Within a
 * conversation a message's place is its `seq`: appending takes the next number, while replacing
 * and truncating delete from a number onwards. Adding a message also updates its conversation's
 * `updated_at`, which orders the list. Database errors travel as failed Results, whereas a missing
 * conversation is an empty optional when loading.
 */
#include "core/chat/conversations.h"

#include "core/base/json_text.h"
#include "core/base/unicode_text.h"
#include "core/chat/chat_id.h"
#include "core/chat/conversation_title.h"

namespace pelora {
namespace {

bool is_chat_role(std::string_view role) { return role == "user" || role == "assistant" || role == "error"; }

// Covers the message's own id and role only; the conversation id is left to the callers.
Status check_message(const ChatMessage& message) {
  if (auto valid = check_chat_id(message.id); !valid) return valid;
  if (!is_chat_role(message.role)) return fail("invalid role " + message.role);
  return {};
}

// A step's input, read from outside within kMaxJsonDepth, is stored two levels down:
// in the parts list, in its part. Parts are read with that much more room, so an answer
// reads back as it was shown, those stored before inputs were bounded included.
constexpr std::size_t kPartsWrapperLevels = 2;

// A stored value read like one from outside: a row damaged or nested too deep to write back
// out without running out of stack is read as the empty value, not a failed load.
Json parse_or(const std::string& text, Json fallback, std::size_t max_depth = kMaxJsonDepth) {
  Json parsed = parse_json_text(text, max_depth);
  return parsed.is_discarded() ? fallback : parsed;
}

}  // namespace

namespace {

Status insert_conversation(db::Connection& db, const ChatConversation& conversation) {
  // ?3 fills both time columns, so a new row starts with equal times and the `updated_at` of the
  // passed record is not read.
  auto insert =
      db.prepare("INSERT INTO chat_conversations (id, title, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)");
  if (!insert) return fail(std::move(insert).error());
  return insert->bind(1, conversation.id).bind(2, conversation.title).bind(3, conversation.created_at).run();
}

// The message as `append_chat_message` describes it, its id and role checked, on a
// connection already locked.
Result<ChatMessage> insert_message(db::Connection& db, std::string_view conversation_id, const ChatMessage& message,
                                   const Clock& now) {
  ChatMessage stored = message;
  // The store's clock decides the time; a `created_at` supplied by the caller is overwritten.
  stored.created_at = format_rfc3339_ms(now());
  // Anything but a list is stored as "[]", and meta that is not an object as "{}", so the columns
  // hold the kind of value that loading expects.
  const std::string parts = message.parts.is_array() ? to_json_text(message.parts) : "[]";
  const std::string meta = message.meta.is_object() ? to_json_text(message.meta) : "{}";

  // Gives 1 for a conversation without messages, otherwise one more than the highest number: after
  // 1, 2 and 5 comes 6. The lock held by the caller keeps other users of this connection from
  // taking the same number before the insert.
  auto next = db.prepare("SELECT COALESCE(MAX(seq), 0) + 1 FROM chat_messages WHERE conversation_id = ?1");
  if (!next) return fail(std::move(next).error());
  auto row = next->bind(1, conversation_id).step();
  if (!row) return fail(std::move(row).error());
  // An aggregate without GROUP BY yields one row even when nothing matches, so only a failed step
  // needs handling.
  const std::int64_t seq = next->int64(0);

  auto insert = db.prepare(
      "INSERT INTO chat_messages (id, conversation_id, seq, role, text, parts, meta, created_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  if (!insert) return fail(std::move(insert).error());
  auto inserted = insert->bind(1, stored.id)
                      .bind(2, conversation_id)
                      .bind(3, seq)
                      .bind(4, stored.role)
                      .bind(5, stored.text)
                      .bind(6, parts)
                      .bind(7, meta)
                      .bind(8, stored.created_at)
                      .run();
  if (!inserted) return fail(std::move(inserted).error());

  // Uses the message's own time, so the conversation moves up in the list, which is sorted by this
  // column.
  auto touch = db.prepare("UPDATE chat_conversations SET updated_at = ?2 WHERE id = ?1");
  if (!touch) return fail(std::move(touch).error());
  if (auto done = touch->bind(1, conversation_id).bind(2, stored.created_at).run(); !done) {
    return fail(std::move(done).error());
  }
  return stored;
}

// The position of a message in its conversation; none when it is not there.
Result<std::optional<std::int64_t>> message_seq(db::Connection& db, std::string_view conversation_id,
                                                std::string_view message_id) {
  // Both ids must match, so a message of another conversation counts as not there.
  auto find = db.prepare("SELECT seq FROM chat_messages WHERE conversation_id = ?1 AND id = ?2");
  if (!find) return fail(std::move(find).error());
  auto found = find->bind(1, conversation_id).bind(2, message_id).step();
  if (!found) return fail(std::move(found).error());
  // Absence is a success with an empty optional, which leaves each caller to decide whether it is
  // an error.
  if (!*found) return std::optional<std::int64_t>{};
  return std::optional<std::int64_t>(find->int64(0));
}

Status delete_messages_from(db::Connection& db, std::string_view conversation_id, std::int64_t seq) {
  // The comparison includes `seq` itself, so the named message goes together with those after it.
  auto remove = db.prepare("DELETE FROM chat_messages WHERE conversation_id = ?1 AND seq >= ?2");
  if (!remove) return fail(std::move(remove).error());
  return remove->bind(1, conversation_id).bind(2, seq).run();
}

}  // namespace

Result<ChatConversation> create_conversation(const ChatStore& store, std::string_view id, std::string_view text,
                                             const Clock& now) {
  if (auto valid = check_chat_id(id); !valid) return fail(std::move(valid).error());
  ChatConversation conversation{std::string(id), make_conversation_title(text), format_rfc3339_ms(now()), {}};
  // Copied rather than read from the clock again, so the returned record agrees with the stored
  // row.
  conversation.updated_at = conversation.created_at;

  auto db = lock_chat_store(store);
  if (!db) return fail(std::move(db).error());
  // The id is the primary key and the insert has no conflict clause, so an id already in use is
  // reported as an error and the existing conversation stays as it is.
  if (auto done = insert_conversation(**db, conversation); !done) return fail(std::move(done).error());
  return conversation;
}

Result<ChatMessage> append_chat_message(const ChatStore& store, std::string_view conversation_id,
                                        const ChatMessage& message, const Clock& now) {
  // Checked before the lock is requested, so a bad message does not wait for the database.
  if (auto valid = check_message(message); !valid) return fail(std::move(valid).error());
  auto db = lock_chat_store(store);
  if (!db) return fail(std::move(db).error());
  return insert_message(**db, conversation_id, message, now);
}

// Creates the conversation if needed, deletes the replaced message with all that follows it, and
// adds the new question, in one transaction that is committed last. Each failure returns before
// that commit.
Result<ReplacedQuestion> replace_question(const ChatStore& store, std::string_view conversation_id,
                                          std::string_view replaced_id, const ChatMessage& question, const Clock& now) {
  if (auto valid = check_chat_id(conversation_id); !valid) return fail(std::move(valid).error());
  if (auto valid = check_message(question); !valid) return fail(std::move(valid).error());

  auto db = lock_chat_store(store);
  if (!db) return fail(std::move(db).error());
  // IMMEDIATE takes SQLite's write lock at the start. A plain BEGIN would take it at the first
  // write, after the reads below, and could fail there if another connection were writing.
  auto transaction = db::Transaction::begin(**db, "BEGIN IMMEDIATE");
  if (!transaction) return fail(std::move(transaction).error());

  ReplacedQuestion out;
  auto head = (*db)->prepare("SELECT title FROM chat_conversations WHERE id = ?1");
  if (!head) return fail(std::move(head).error());
  auto found = head->bind(1, conversation_id).step();
  if (!found) return fail(std::move(found).error());
  // A known conversation keeps its title, even when its first question is the one replaced. Only a
  // conversation made here is titled from the question.
  if (*found) {
    out.title = head->text(0);
  } else {
    const std::string made_at = format_rfc3339_ms(now());
    const ChatConversation made{std::string(conversation_id), make_conversation_title(question.text), made_at, made_at};
    if (auto done = insert_conversation(**db, made); !done) return fail(std::move(done).error());
    out.title = made.title;
  }
  // The SELECT was stepped to its row but not to its end, so it is dropped before the deletes and
  // inserts begin.
  head = db::Statement();

  auto seq = message_seq(**db, conversation_id, replaced_id);
  if (!seq) return fail(std::move(seq).error());
  // An id that is not in the conversation is no error: nothing is deleted and the question goes to
  // the end.
  if (*seq) {
    if (auto done = delete_messages_from(**db, conversation_id, **seq); !done) return fail(std::move(done).error());
    // Must be read before the next insert, because the count belongs to the latest changing
    // statement.
    out.removed = static_cast<std::uint64_t>((*db)->changes());
  }
  // Has to follow the delete, as the next number is taken from the rows that remain. With messages
  // 1 to 6 and number 3 replaced, four rows go and the question becomes number 3. The order also
  // lets the new question reuse the id of the replaced one.
  auto stored = insert_message(**db, conversation_id, question, now);
  if (!stored) return fail(std::move(stored).error());
  if (auto done = transaction->commit(); !done) return fail(std::move(done).error());
  // Handed over only once the commit has succeeded.
  out.question = std::move(stored).value();
  return out;
}

namespace {

// The conversation and its newest `limit` messages (-1: all) before the message `before`
// (none, or one not in the conversation: its newest), oldest first. Without `with_parts`
// the stored parts and meta are not even read from the rows.
Result<std::optional<ConversationDetail>> load_messages(const ChatStore& store, std::string_view id, int limit,
                                                        bool with_parts,
                                                        std::optional<std::string_view> before = std::nullopt) {
  auto db = lock_chat_store(store);
  if (!db) return fail(std::move(db).error());
  auto head = (*db)->prepare("SELECT id, title, created_at, updated_at FROM chat_conversations WHERE id = ?1");
  if (!head) return fail(std::move(head).error());
  auto found = head->bind(1, id).step();
  if (!found) return fail(std::move(found).error());
  // An unknown conversation is none, which differs from a known one that has an empty message
  // list.
  if (!*found) return std::optional<ConversationDetail>{};
  ConversationDetail detail;
  detail.conversation = {head->text(0), head->text(1), head->text(2), head->text(3)};

  // The inner query picks the newest rows and the outer one turns them round. With numbers 1 to
  // 10, `before` at 8 and a limit of 3, it picks 7, 6, 5 and returns 5, 6, 7. If `before` finds no
  // row, COALESCE puts the largest 64-bit integer in its place, so the newest messages qualify.
  // The literals '[]' and '{}' hold the places of parts and meta, so `created_at` stays column 5
  // either way.
  auto rows =
      (*db)->prepare(std::string("SELECT id, role, text, ") + (with_parts ? "parts, meta" : "'[]', '{}'") +
                     ", created_at FROM (SELECT id, role, text, parts, meta, created_at, seq FROM chat_messages "
                     "WHERE conversation_id = ?1 AND seq < COALESCE((SELECT seq FROM chat_messages "
                     "WHERE conversation_id = ?1 AND id = ?3), 9223372036854775807) "
                     "ORDER BY seq DESC LIMIT ?2) ORDER BY seq ASC");
  if (!rows) return fail(std::move(rows).error());
  rows->bind(1, id).bind(2, limit).bind(3, before);
  while (true) {
    auto row = rows->step();
    if (!row) return fail(std::move(row).error());
    if (!*row) break;
    ChatMessage message{rows->text(0), rows->text(1), rows->text(2), Json::array(), Json::object(), rows->text(5)};
    // Without parts the message keeps the empty list and object it was built with, and the
    // placeholder columns are not parsed.
    if (with_parts) {
      // The extra levels apply to parts only; meta is read with the normal depth limit.
      message.parts = parse_or(rows->text(3), Json::array(), kMaxJsonDepth + kPartsWrapperLevels);
      message.meta = parse_or(rows->text(4), Json::object());
    }
    detail.messages.push_back(std::move(message));
  }
  return std::optional<ConversationDetail>(std::move(detail));
}

}  // namespace

Result<std::optional<ConversationDetail>> load_conversation(const ChatStore& store, std::string_view id) {
  // SQLite treats a negative LIMIT as no limit.
  return load_messages(store, id, -1, true);
}

Result<std::optional<ConversationDetail>> load_recent_messages(const ChatStore& store, std::string_view id,
                                                               std::optional<std::string_view> before) {
  return load_messages(store, id, static_cast<int>(kHistoryMessages), false, before);
}

std::vector<HistoryEntry> recent_history(const std::vector<ChatMessage>& messages) {
  // The window is cut before roles are looked at, so an "error" message uses up a place and the
  // history can be shorter than kHistoryMessages. The comparison also keeps the unsigned
  // subtraction from wrapping on short lists.
  const std::size_t first = messages.size() > kHistoryMessages ? messages.size() - kHistoryMessages : 0;
  std::vector<HistoryEntry> history;
  for (std::size_t i = first; i < messages.size(); ++i) {
    const ChatMessage& message = messages[i];
    if (message.role == "user" || message.role == "assistant") history.push_back({message.role, message.text});
  }
  return history;
}

Result<std::vector<ConversationSummary>> list_conversations(const ChatStore& store,
                                                            std::optional<std::string_view> query) {
  // Stays empty for a missing or blank query. It is then bound as NULL, and the `?1 IS NULL` test
  // lets every conversation through.
  std::optional<std::string_view> filter;
  if (query) {
    const std::string_view trimmed = trim_white_space(*query);
    if (!trimmed.empty()) filter = trimmed;
  }

  auto db = lock_chat_store(store);
  if (!db) return fail(std::move(db).error());
  // The query is bound, never spliced: only LIKE's own wildcards can act in it.
  auto rows = (*db)->prepare(
      "SELECT c.id, c.title, c.created_at, c.updated_at,"
      " (SELECT COUNT(*) FROM chat_messages m WHERE m.conversation_id = c.id),"
      " (SELECT substr(m.text, 1, ?2) FROM chat_messages m WHERE m.conversation_id = c.id AND m.role = 'assistant'"
      "  ORDER BY m.seq DESC LIMIT 1) "
      "FROM chat_conversations c "
      "WHERE ?1 IS NULL OR c.title LIKE '%' || ?1 || '%'"
      " OR EXISTS (SELECT 1 FROM chat_messages m WHERE m.conversation_id = c.id AND m.text LIKE '%' || ?1 || '%') "
      "ORDER BY c.updated_at DESC, c.rowid DESC LIMIT ?3");
  if (!rows) return fail(std::move(rows).error());
  // SQLite's substr counts characters in text, so the preview is not cut inside one. Conversations
  // with the same `updated_at` are ordered by rowid, the higher first.
  rows->bind(1, filter).bind(2, kPreviewChars).bind(3, kConversationListLimit);
  std::vector<ConversationSummary> summaries;
  while (true) {
    auto row = rows->step();
    if (!row) return fail(std::move(row).error());
    if (!*row) break;
    // The preview subquery gives NULL when there is no assistant message, hence the optional read
    // of column 5.
    summaries.push_back(ConversationSummary{rows->text(0), rows->text(1), rows->text(2), rows->text(3),
                                            static_cast<std::uint32_t>(rows->int64(4)), rows->opt_text(5)});
  }
  return summaries;
}

// Applies the same rule as for a new conversation: "\n  Trip plan \nmore" is stored as "Trip
// plan". `updated_at` is left alone, so a rename does not move the conversation in the list. An
// unknown id matches no row and still counts as success.
Status rename_conversation(const ChatStore& store, std::string_view id, std::string_view title) {
  const std::string normalized = make_conversation_title(title);
  if (normalized.empty()) return fail("empty title");
  auto db = lock_chat_store(store);
  if (!db) return fail(std::move(db).error());
  auto update = (*db)->prepare("UPDATE chat_conversations SET title = ?2 WHERE id = ?1");
  if (!update) return fail(std::move(update).error());
  return update->bind(1, id).bind(2, normalized).run();
}

// The cascade would remove the messages too; deleting them first keeps the operation
// correct on a connection without foreign keys.
Result<bool> delete_conversation(const ChatStore& store, std::string_view id) {
  auto db = lock_chat_store(store);
  if (!db) return fail(std::move(db).error());
  auto messages = (*db)->prepare("DELETE FROM chat_messages WHERE conversation_id = ?1");
  if (!messages) return fail(std::move(messages).error());
  if (auto done = messages->bind(1, id).run(); !done) return fail(std::move(done).error());
  auto conversation = (*db)->prepare("DELETE FROM chat_conversations WHERE id = ?1");
  if (!conversation) return fail(std::move(conversation).error());
  if (auto done = conversation->bind(1, id).run(); !done) return fail(std::move(done).error());
  // Counts only the second DELETE, so the answer tells whether the conversation itself existed,
  // however many messages went before it.
  return (*db)->changes() > 0;
}

Result<std::uint64_t> truncate_conversation(const ChatStore& store, std::string_view conversation_id,
                                            std::string_view message_id) {
  auto db = lock_chat_store(store);
  if (!db) return fail(std::move(db).error());
  auto seq = message_seq(**db, conversation_id, message_id);
  if (!seq) return fail(std::move(seq).error());
  // Unlike in replace_question, an unknown message is an error here, and nothing is deleted.
  if (!*seq) return fail("message not found");
  if (auto done = delete_messages_from(**db, conversation_id, **seq); !done) return fail(std::move(done).error());
  // The count includes the named message: truncating at the third of five gives 3. The
  // conversation row remains, even when its first message was named.
  return static_cast<std::uint64_t>((*db)->changes());
}

}  // namespace pelora
