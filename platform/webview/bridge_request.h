// The native half of the page bridge that needs no web view: reading a page message,
// refusing it unless it carries this run's invoke key and comes from the application's
// own page, and handing it to the command router.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/json_text.h"
#include "core/base/result.h"
#include "core/command/command.h"
#include "platform/webview/app_origin.h"

namespace pelora::platform {

inline constexpr std::string_view kInvalidKeyText = "invalid invoke key";
inline constexpr std::string_view kForeignPageText = "commands are only accepted from the application's own page";
inline constexpr std::string_view kMalformedText = "malformed bridge message";

struct BridgeRequest {
  std::string command;
  Json args = Json::object();
};

// Reads the JSON text of a page message {cmd, key, args}. `page_uri` is the address
// of the web view's page when the message arrived. The key is checked first, so a
// page without the key learns nothing more.
Result<BridgeRequest> accept_bridge_message(std::string_view message_json, std::string_view page_uri,
                                            std::string_view invoke_key, std::string_view page_origin = kPageOrigin);

// Compares without an early exit, so timing does not reveal a key's prefix.
bool same_key(std::string_view given, std::string_view expected);

// The command router as the bridge sees it: takes every accepted request and answers
// it, an unknown name included.
using CommandDispatcher = std::function<void(CommandRequest&&)>;

// Hands an accepted request to the router. A router that throws still gets the request
// answered, with the exception's text.
void dispatch_bridge_request(const CommandDispatcher& dispatch, BridgeRequest request,
                             std::shared_ptr<Responder> responder);

}  // namespace pelora::platform
