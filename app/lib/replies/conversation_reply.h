// The JSON forms of the chat history: chat_list and chat_get.
#pragma once

#include <string>
#include <vector>

#include "core/chat/conversation.h"

namespace pelora {

// [{"id","title","createdAt","updatedAt","messageCount","preview"}, …]
void serialize_conversation_summaries(const std::vector<ConversationSummary>& summaries, std::string& out);

// {"conversation":{"id","title","createdAt","updatedAt"},"messages":[ChatMessage, …]}
void serialize_conversation_detail(const ConversationDetail& detail, std::string& out);

}  // namespace pelora
