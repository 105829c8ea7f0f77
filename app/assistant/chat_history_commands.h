// The three chat history commands that change a conversation in place: rename, delete
// and truncate. Each holds the chat store's lock for all of its statements.
#pragma once

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

// `id`, `title` → null. The title goes through the title rule; a blank one is "empty
// title". An unknown id changes nothing; the conversation's updated_at never moves.
Answer chat_rename(AppState& state, const CommandArgs& args);

// `id` → true when a conversation was deleted, false when none had that id.
Answer chat_delete(AppState& state, const CommandArgs& args);

// `conversationId`, `messageId` → how many messages went: the named one and every later
// one of its conversation. "message not found" when it is not in that conversation.
Answer chat_truncate(AppState& state, const CommandArgs& args);

}  // namespace pelora
