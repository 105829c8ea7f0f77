// The one JSON form of a stored chat message: chat_get, assistant_chat.
#pragma once

#include <string>

#include "core/chat/chat_message.h"

namespace pelora {

// {"id","role","text","parts","meta","createdAt"}; parts and meta as the JSON values they hold.
void serialize_chat_message(const ChatMessage& message, std::string& out);

}  // namespace pelora
