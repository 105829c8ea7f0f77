/*
 * Appends the chat history to the caller's text, either as an array of summaries or as one
 * conversation with its messages. Brackets and commas of the arrays are written by hand, because
 * ObjectWriter places commas only between the members of its own object.
 */
#include "app/lib/replies/conversation_reply.h"

#include "app/lib/replies/chat_message_reply.h"
#include "app/lib/replies/json_writer.h"

namespace pelora {

void serialize_conversation_summaries(const std::vector<ConversationSummary>& summaries, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < summaries.size(); ++i) {
    if (i > 0) out += ',';
    const ConversationSummary& summary = summaries[i];
    reply::ObjectWriter(out)
        .text("id", summary.id)
        .text("title", summary.title)
        .text("createdAt", summary.created_at)
        .text("updatedAt", summary.updated_at)
        .integer("messageCount", summary.message_count)
        .text("preview", summary.preview)
        .close();
  }
  out += ']';
}

void serialize_conversation_detail(const ConversationDetail& detail, std::string& out) {
  const ChatConversation& conversation = detail.conversation;
  reply::ObjectWriter object(out);
  object.key("conversation");
  // A second writer on the same text supplies the value of the key just written; it must be closed
  // before `object` goes on.
  reply::ObjectWriter(out)
      .text("id", conversation.id)
      .text("title", conversation.title)
      .text("createdAt", conversation.created_at)
      .text("updatedAt", conversation.updated_at)
      .close();
  // `object` has already written a member, so key() puts the comma before "messages" itself.
  object.key("messages");
  out += '[';
  for (std::size_t i = 0; i < detail.messages.size(); ++i) {
    if (i > 0) out += ',';
    serialize_chat_message(detail.messages[i], out);
  }
  out += ']';
  object.close();
}

}  // namespace pelora
