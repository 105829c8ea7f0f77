/*
 * Reads one chat request by binding each JSON key to a field of a local record, which is returned
 * only when the whole reading succeeded.
 */
#include "app/lib/records/chat_request.h"

#include "app/lib/record_reader.h"

namespace pelora {

namespace member = read::member;

Result<ChatRequest> read_chat_request(const Json& value) {
  ChatRequest out;
  // The members hold references into out, so it must outlive this call. An absent context leaves
  // an empty MapContext, but a null one fails.
  auto read = read::read_record(
      value, "ChatRequest",
      {member::required("requestId", out.request_id, read::text),
       member::required("conversationId", out.conversation_id, read::text),
       member::required("userMessageId", out.user_message_id, read::text),
       member::required("assistantMessageId", out.assistant_message_id, read::text),
       member::required("message", out.message, read::text),
       member::defaulted("context", out.context, map_context_from_value),
       member::optional("peloraApi", out.pelora_api, read::text),
       member::optional("language", out.language, read::text), member::optional("turnId", out.turn_id, read::text),
       member::optional("replacesMessageId", out.replaces_message_id, read::text)});
  if (!read) return fail(std::move(read).error());
  return out;
}

}  // namespace pelora
