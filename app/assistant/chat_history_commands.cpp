/*
 * Answers the panel's history commands, each with one call into the chat store. Every handler
 * first obtains the assistant state, then reads its arguments one by one, and returns the first
 * error it meets, so the store is reached only when all inputs could be read. What the store gives
 * back is turned into JSON text, or into null where there is nothing to tell.
 */
#include "app/assistant/chat_history_commands.h"

#include <string>

#include "app/assistant/assistant_state.h"
#include "app/lib/replies/conversation_reply.h"
#include "core/chat/conversations.h"

namespace pelora {

Answer chat_list(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto query = args.optional("query", read::text);
  // This catches only a query that could not be read; a missing one goes on to the store as no
  // query.
  if (!query) return Answer::error(query.error());

  auto summaries = list_conversations((*assistant)->chat, *query);
  if (!summaries) return Answer::error(summaries.error());
  std::string out;
  serialize_conversation_summaries(*summaries, out);
  return Answer::raw(std::move(out));
}

Answer chat_get(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto id = args.required("id", read::text);
  if (!id) return Answer::error(id.error());

  auto detail = load_conversation((*assistant)->chat, *id);
  if (!detail) return Answer::error(detail.error());
  // The result has two layers: a failed read was answered as an error above, while a read that
  // worked but found no conversation is null.
  if (!*detail) return Answer::null();
  std::string out;
  serialize_conversation_detail(**detail, out);
  return Answer::raw(std::move(out));
}

Answer chat_rename(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto id = args.required("id", read::text);
  if (!id) return Answer::error(id.error());
  auto title = args.required("title", read::text);
  if (!title) return Answer::error(title.error());

  if (auto renamed = rename_conversation((*assistant)->chat, *id, *title); !renamed) {
    return Answer::error(renamed.error());
  }
  // The page gets no copy of the stored title, which may differ from the one sent because the
  // title rule is applied to it.
  return Answer::null();
}

Answer chat_delete(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto id = args.required("id", read::text);
  if (!id) return Answer::error(id.error());

  auto deleted = delete_conversation((*assistant)->chat, *id);
  if (!deleted) return Answer::error(deleted.error());
  // Finding nothing to delete is an answer, not an error: the check above concerns the operation,
  // this value what it did.
  return Answer::raw(*deleted ? "true" : "false");
}

Answer chat_truncate(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto conversation_id = args.required("conversationId", read::text);
  if (!conversation_id) return Answer::error(conversation_id.error());
  auto message_id = args.required("messageId", read::text);
  if (!message_id) return Answer::error(message_id.error());

  auto removed = truncate_conversation((*assistant)->chat, *conversation_id, *message_id);
  if (!removed) return Answer::error(removed.error());
  // The count goes out as a bare JSON number: three removed messages give 3.
  return Answer::raw(std::to_string(*removed));
}

}  // namespace pelora
