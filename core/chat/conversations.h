// The operations on assistant.sqlite3. Each takes the store's lock for its own
// statements only ("Chat database lock poisoned"), never across a network wait; other
// failures are SQLite's own text. Statements of one operation are not one transaction,
// but for replace_question's: a failure half-way leaves the earlier ones applied (a
// stored message whose conversation time did not move, an emptied conversation that can
// be deleted again).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/base/timestamp.h"
#include "core/chat/chat_store.h"
#include "core/chat/conversation.h"

namespace pelora {

inline constexpr std::size_t kHistoryMessages = 24;
inline constexpr int kConversationListLimit = 500;
inline constexpr int kPreviewChars = 160;

// A new conversation titled after `text` (make_conversation_title). "invalid id" for an
// id outside the chat id rule; an id already taken fails with SQLite's unique text.
Result<ChatConversation> create_conversation(const ChatStore& store, std::string_view id, std::string_view text,
                                             const Clock& now = system_now);

// Stores `message` as the conversation's next message (seq one above the highest, so
// numbers freed by a truncation are taken again) and moves the conversation's update
// time. `parts` is stored only when a list and `meta` only when an object ([] and {}
// otherwise). Returns the message as stored, with its own created_at.
Result<ChatMessage> append_chat_message(const ChatStore& store, std::string_view conversation_id,
                                        const ChatMessage& message, const Clock& now = system_now);

// The conversation with all its messages, oldest first; none for an unknown id. Stored
// parts or meta that do not parse read as [] and {}.
Result<std::optional<ConversationDetail>> load_conversation(const ChatStore& store, std::string_view id);

// What a new question needs of its conversation: its record and its last 24 messages,
// with empty parts and meta. An answer's cards and steps are not read again for every
// later question. With `before`, the last 24 before that message, for a question asked
// again in its place (all of the last 24 when it is not in the conversation).
Result<std::optional<ConversationDetail>> load_recent_messages(const ChatStore& store, std::string_view id,
                                                               std::optional<std::string_view> before = std::nullopt);

// What the model sees again of a conversation: of its last 24 messages, the user and
// assistant ones in order (error records never reach the model).
std::vector<HistoryEntry> recent_history(const std::vector<ChatMessage>& messages);

// Newest first, at most 500. A query (trimmed; blank means none) keeps conversations
// whose title or any message contains it, by SQLite LIKE: ASCII letters match in either
// case, and "%" and "_" in the query act as wildcards.
Result<std::vector<ConversationSummary>> list_conversations(const ChatStore& store,
                                                            std::optional<std::string_view> query);

// "empty title" when the title has no non-blank line. An unknown id changes nothing;
// the update time stays, so the conversation keeps its place in the list.
Status rename_conversation(const ChatStore& store, std::string_view id, std::string_view title);

// Messages first, then the conversation; false when no conversation had the id.
Result<bool> delete_conversation(const ChatStore& store, std::string_view id);

struct ReplacedQuestion {
  std::string title;     // the conversation's
  ChatMessage question;  // as stored
  std::uint64_t removed = 0;
};

// A question asked again in place of an earlier one, as one transaction: `replaced` and
// every later message of the conversation go and `question` is stored as its next
// message, so no conversation in between is ever stored, nor left by a failure or a
// restart. A conversation not stored yet is made, titled after the question; a
// `replaced` that is not in it (its turn failed before it was stored) replaces nothing.
Result<ReplacedQuestion> replace_question(const ChatStore& store, std::string_view conversation_id,
                                          std::string_view replaced, const ChatMessage& question,
                                          const Clock& now = system_now);

// Removes the message and every later one of the conversation and returns how many
// went; "message not found" when the message is not in that conversation.
Result<std::uint64_t> truncate_conversation(const ChatStore& store, std::string_view conversation_id,
                                            std::string_view message_id);

}  // namespace pelora
