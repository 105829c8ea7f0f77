// The `request` argument of assistant_chat: one question with the map it was asked on.
#pragma once

#include <optional>
#include <string>

#include "app/lib/records/map_context.h"

namespace pelora {

struct ChatRequest {
  std::string request_id;  // cancellation and the assistant's events carry it
  std::string conversation_id;
  std::string user_message_id;
  std::string assistant_message_id;
  std::string message;
  MapContext context;
  std::optional<std::string> pelora_api;  // base address of the page's map-data server
  std::optional<std::string> language;    // the page's language tag, read with parse_language
  std::optional<std::string> turn_id;
  // A question asked again (the same or edited) in place of this stored one: it and every
  // later message go, but only once the new answer has begun.
  std::optional<std::string> replaces_message_id;
};

Result<ChatRequest> read_chat_request(const Json& value);

}  // namespace pelora
