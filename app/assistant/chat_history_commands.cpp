#include "app/assistant/chat_history_commands.h"

#include <string>

#include "app/assistant/assistant_state.h"
#include "core/chat/conversation_title.h"

namespace pelora {

Answer chat_rename(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto id = args.required("id", read::text);
  if (!id) return Answer::error(id.error());
  auto title = args.required("title", read::text);
  if (!title) return Answer::error(title.error());

  const std::string normalized = make_conversation_title(*title);
  if (normalized.empty()) return Answer::error("empty title");
  auto db = lock_chat_store((*assistant)->chat);
  if (!db) return Answer::error(db.error());
  auto st = (*db)->prepare("UPDATE chat_conversations SET title = ?2 WHERE id = ?1");
  if (!st) return Answer::error(st.error());
  if (auto updated = st->bind(1, *id).bind(2, normalized).run(); !updated) return Answer::error(updated.error());
  return Answer::null();
}

// The cascade would remove the messages too; deleting them first keeps the command
// correct on a connection without foreign keys. The two statements are not one
// transaction: a failure between them leaves an empty conversation, deletable again.
Answer chat_delete(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto id = args.required("id", read::text);
  if (!id) return Answer::error(id.error());

  auto db = lock_chat_store((*assistant)->chat);
  if (!db) return Answer::error(db.error());
  auto messages = (*db)->prepare("DELETE FROM chat_messages WHERE conversation_id = ?1");
  if (!messages) return Answer::error(messages.error());
  if (auto done = messages->bind(1, *id).run(); !done) return Answer::error(done.error());
  auto conversation = (*db)->prepare("DELETE FROM chat_conversations WHERE id = ?1");
  if (!conversation) return Answer::error(conversation.error());
  if (auto done = conversation->bind(1, *id).run(); !done) return Answer::error(done.error());
  return Answer::raw((*db)->changes() > 0 ? "true" : "false");
}

Answer chat_truncate(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto conversation_id = args.required("conversationId", read::text);
  if (!conversation_id) return Answer::error(conversation_id.error());
  auto message_id = args.required("messageId", read::text);
  if (!message_id) return Answer::error(message_id.error());

  auto db = lock_chat_store((*assistant)->chat);
  if (!db) return Answer::error(db.error());
  auto find = (*db)->prepare("SELECT seq FROM chat_messages WHERE conversation_id = ?1 AND id = ?2");
  if (!find) return Answer::error(find.error());
  auto found = find->bind(1, *conversation_id).bind(2, *message_id).step();
  if (!found) return Answer::error(found.error());
  if (!*found) return Answer::error("message not found");
  const std::int64_t seq = find->int64(0);
  find = db::Statement();

  auto remove = (*db)->prepare("DELETE FROM chat_messages WHERE conversation_id = ?1 AND seq >= ?2");
  if (!remove) return Answer::error(remove.error());
  if (auto done = remove->bind(1, *conversation_id).bind(2, seq).run(); !done) return Answer::error(done.error());
  return Answer::raw(std::to_string((*db)->changes()));
}

}  // namespace pelora
