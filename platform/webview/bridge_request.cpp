/*
 * Decides whether a page message may become a command, then passes it on. accept_bridge_message
 * checks shape, key, origin and command name in that order, and dispatch_bridge_request wraps the
 * result with a Reply for the router.
 */
#include "platform/webview/bridge_request.h"

#include <exception>
#include <utility>

namespace pelora::platform {

// The loop runs over the expected length, reading missing bytes as zero, and a length mismatch is
// recorded up front, so "ab" never equals "abc". An empty expected key matches nothing, not even
// an empty given one.
bool same_key(std::string_view given, std::string_view expected) {
  unsigned char diff = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const char g = i < given.size() ? given[i] : '\0';
    diff |= static_cast<unsigned char>(g ^ expected[i]);
  }
  return diff == 0 && !expected.empty();
}

Result<BridgeRequest> accept_bridge_message(std::string_view message_json, std::string_view page_uri,
                                            std::string_view invoke_key, std::string_view page_origin) {
  const Json message = parse_json_text(message_json);
  if (!message.is_object()) return fail(std::string(kMalformedText));
  const auto key = message.find("key");
  if (key == message.end() || !key->is_string() || !same_key(key->get_ref<const std::string&>(), invoke_key)) {
    return fail(std::string(kInvalidKeyText));
  }
  if (!is_origin_uri(page_uri, page_origin)) return fail(std::string(kForeignPageText));
  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return fail(std::string(kMalformedText));
  BridgeRequest request{cmd->get<std::string>(), Json::object()};
  // Missing or null args leave the empty object set above; an array or a plain value is refused.
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    if (!args->is_object()) return fail(std::string(kMalformedText));
    request.args = *args;
  }
  return request;
}

void dispatch_bridge_request(const CommandDispatcher& dispatch, BridgeRequest request,
                             std::shared_ptr<Responder> responder) {
  CommandRequest command{std::move(request.command), std::move(request.args), Reply(std::move(responder))};
  try {
    // Passing an rvalue reference moves nothing by itself, so `command.reply` is still usable
    // below if the router throws before taking it.
    dispatch(std::move(command));
  } catch (const std::exception& e) {
    command.reply.send(Answer::error(e.what()));
  } catch (...) {
    command.reply.send(Answer::error("command failed"));
  }
}

}  // namespace pelora::platform
