// The chat history commands of the assistant panel: list, read, rename, delete and
// truncate conversations. Each is one chat store operation on the main thread. None
// checks ids against the chat id rule: a malformed id simply matches nothing.
#pragma once

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

// `query` (optional) → ConversationSummary list, newest first, at most 500. A blank
// query is no query.
Answer chat_list(AppState& state, const CommandArgs& args);

// `id` → ConversationDetail, or null for an unknown id.
Answer chat_get(AppState& state, const CommandArgs& args);

// `id`, `title` → null. The title goes through the title rule; a blank one is "empty
// title". An unknown id changes nothing; the conversation's updated_at never moves.
Answer chat_rename(AppState& state, const CommandArgs& args);

// `id` → true when a conversation was deleted, false when none had that id.
Answer chat_delete(AppState& state, const CommandArgs& args);

// `conversationId`, `messageId` → how many messages went: the named one and every later
// one of its conversation. "message not found" when it is not in that conversation.
Answer chat_truncate(AppState& state, const CommandArgs& args);

}  // namespace pelora
