/*
 * Turns a call described by the page into one HTTP request, and the response into a JSON reply.
 * The command reads the call, obtains the client and hands both on; address and method are checked
 * before anything is sent, and the reply is shaped last. A failing step ends the chain with a text
 * for the page. An error status from the server is no such failure: it travels in the reply.
 */
#include "app/proxy/desktop_api.h"

#include <string>

#include "app/lib/app_commands.h"
#include "app/lib/record_reader.h"
#include "app/proxy/api_path_rule.h"
#include "app/proxy/maker_address.h"
#include "app/proxy/maker_client.h"
#include "core/base/base64.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr std::size_t kMaxAcceptLanguageChars = 64;

// The header as given, unless it is missing or holds a byte a header value cannot.
std::string reply_content_type(const std::optional<std::string>& header) {
  if (!header) return "application/octet-stream";
  for (char c : *header) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab and printable ASCII pass; one other byte, such as part of a UTF-8 letter, replaces the
    // whole header.
    if (c != '\t' && (byte < 0x20 || byte > 0x7E)) return "application/octet-stream";
  }
  return *header;
}

bool mentions_json(std::string_view content_type) {
  // A substring test, so "application/problem+json" counts as well.
  return ascii_lower(content_type).find("json") != std::string::npos;
}

}  // namespace

Result<OrderedJson> desktop_api_reply(const HttpResponse& response) {
  const std::string content_type = reply_content_type(response.content_type);
  OrderedJson json = nullptr;
  OrderedJson text = nullptr;
  OrderedJson base64 = nullptr;
  if (mentions_json(content_type)) {
    // Nested deeper than any answer of the maker's, the body cannot be handed on: writing
    // it out for the page would recurse once per level.
    if (!json_nesting_within(response.body)) return fail(std::string(kUnreadableAnswer));
    OrderedJson parsed = parse_ordered_json_text(response.body);
    // A body that does not parse leaves all three forms null; it is not offered as text instead.
    if (!parsed.is_discarded()) json = std::move(parsed);
  } else if (is_valid_utf8(response.body)) {
    text = response.body;
  } else {
    base64 = encode_base64(response.body);
  }
  OrderedJson reply = OrderedJson::object();
  reply["status"] = response.status;
  reply["contentType"] = content_type;
  reply["json"] = std::move(json);
  reply["text"] = std::move(text);
  reply["base64"] = std::move(base64);
  return reply;
}

Result<OrderedJson> send_desktop_api_call(const HttpClient& client, const DesktopApiCall& call,
                                          std::string_view maker_domain) {
  auto address = maker_address(call.url, maker_domain);
  if (!address) return fail(std::move(address).error());
  const auto method = parse_api_method(call.method);
  if (!method) return fail(std::string(kMethodNotAllowed));

  HttpRequest request;
  request.method = *method;
  // The request only points at the address, so `address` must outlive the send below.
  request.address = &*address;
  if (call.token && !trim_white_space(*call.token).empty()) {
    request.headers.emplace_back("Authorization", "Bearer " + std::string(trim_white_space(*call.token)));
  }
  if (call.accept_language && !trim_white_space(*call.accept_language).empty()) {
    std::string value;
    push_first_chars(value, *call.accept_language, kMaxAcceptLanguageChars);
    request.headers.emplace_back("Accept-Language", std::move(value));
  }
  // A JSON null counts as no body, and then no Content-Type is set either.
  if (call.body && !call.body->is_null()) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = to_json_text(*call.body);
  }

  auto response = client.send(request);
  if (!response) return fail(std::string(kCannotReachMaker));
  // Size is tested first, so an answer marked both too large and incomplete gets the more telling
  // message.
  if (response->body_too_large) return fail(std::string(kAnswerTooLarge));
  if (!response->body_complete) return fail(std::string(kUnreadableAnswer));
  return desktop_api_reply(*response);
}

Answer desktop_api(AppState& /*state*/, const CommandArgs& args) {
  // The call is read before a client is asked for, so a malformed one is answered with its own
  // error.
  auto call = args.required("call", read_desktop_api_call);
  if (!call) return Answer::error(call.error());
  auto client = maker_http_client();
  if (!client) return Answer::error(kCannotReachMaker);
  auto reply = send_desktop_api_call(**client, *call, maker_domain());
  if (!reply) return Answer::error(reply.error());
  return Answer::value(*reply);
}

}  // namespace pelora
