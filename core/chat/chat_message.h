// One stored message of an assistant conversation.
#pragma once

#include <string>

#include "core/base/json_text.h"

namespace pelora {

struct ChatMessage {
  std::string id;
  std::string role;  // "user", "assistant" or "error"
  std::string text;
  Json parts = Json::array();  // the message parts, normally a list
  Json meta = Json::object();  // the message meta, normally an object
  std::string created_at;
};

}  // namespace pelora
