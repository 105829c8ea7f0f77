// The records of the chat history: a conversation, its summary in the list, a whole
// conversation with its messages, and what of it the model sees again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/chat/chat_message.h"

namespace pelora {

struct ChatConversation {
  std::string id;
  std::string title;
  std::string created_at;
  std::string updated_at;
};

struct ConversationSummary {
  std::string id;
  std::string title;
  std::string created_at;
  std::string updated_at;
  std::uint32_t message_count = 0;
  std::optional<std::string> preview;  // the start of the latest assistant message
};

struct ConversationDetail {
  ChatConversation conversation;
  std::vector<ChatMessage> messages;  // oldest first
};

// One earlier message handed to the model with a new question.
struct HistoryEntry {
  std::string role;  // "user" or "assistant"
  std::string text;
  friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

}  // namespace pelora
