/*
 * Appends one chat message to the caller's text as a JSON object; the conversation detail reply
 * writes its messages through it too.
 */
#include "app/lib/replies/chat_message_reply.h"

#include "app/lib/replies/json_writer.h"

namespace pelora {

void serialize_chat_message(const ChatMessage& message, std::string& out) {
  reply::ObjectWriter(out)
      .text("id", message.id)
      .text("role", message.role)
      .text("text", message.text)
      .json("parts", message.parts)
      .json("meta", message.meta)
      .text("createdAt", message.created_at)
      .close();
}

}  // namespace pelora
