#include "app/proxy/pelora_api.h"

#include <string>

#include "app/account/account_errors.h"
#include "app/account/auth_state.h"
#include "app/account/backend_answer.h"
#include "app/account/language_arg.h"
#include "app/account/session.h"
#include "app/proxy/api_path_rule.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

// `body` says whether `json` is the backend's word: the page takes no 2xx for a success
// unless its body was read whole and parsed.
OrderedJson proxy_reply(std::uint16_t status, OrderedJson json, AnswerBody body) {
  OrderedJson reply = OrderedJson::object();
  reply["status"] = status;
  reply["json"] = std::move(json);
  reply["body"] = answer_body_name(body);
  return reply;
}

// Made up here, shaped like a backend refusal so the page reads it the same way.
OrderedJson synthetic_reply(std::uint16_t status, std::string_view code, std::string message) {
  OrderedJson body = OrderedJson::object();
  body["errorCode"] = code;
  body["message"] = std::move(message);
  return proxy_reply(status, std::move(body), AnswerBody::json);
}

std::string session_ended_text(UiLanguage language) {
  return LocalizedTexts{"Phiên đăng nhập Pelora đã hết. Vui lòng đăng nhập lại.",
                        "Your Pelora session has ended. Please sign in again.",
                        "เซสชัน Pelora หมดอายุแล้ว กรุณาเข้าสู่ระบบอีกครั้ง"}
      .pick(language);
}

// The page reads a reply by its status. The network's answers in the backend's place
// (`answer_word`: a portal's redirect, a proxy's 403 or 407 page, an empty 404) would be
// read as the backend's refusals, or a redirect as done: the backend was not reached, and
// the reply says so. A 2xx the network answered goes as it came, its body "unreadable",
// which the page takes for no answer; so does a 429 whatever its body, the backend's
// "not now" by its status.
bool hands_on(const BackendAnswer& answer) {
  return answer_word(answer) != AnswerWord::network || is_success_status(answer.status);
}

Answer proxy_answer(const AccessResult& answer, UiLanguage language) {
  if (answer && hands_on(*answer)) {
    return Answer::value(proxy_reply(answer->status, OrderedJson(answer->json), answer->body));
  }
  if (!answer && answer.error() == AccessFailure::signed_out) {
    return Answer::value(synthetic_reply(401, "signed_out", session_ended_text(language)));
  }
  return Answer::value(synthetic_reply(503, "unreachable", unreachable_text(language)));
}

}  // namespace

std::optional<Answer> pelora_api(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  auto shared = args.state(state.auth, "auth");
  if (!shared) return Answer::error(shared.error());
  AuthState& auth = **shared;
  auto method_text = args.required("method", read::text);
  if (!method_text) return Answer::error(method_text.error());
  auto path_text = args.required("path", read::text);
  if (!path_text) return Answer::error(path_text.error());
  auto body = args.optional("body", read::any);
  if (!body) return Answer::error(body.error());
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());

  const auto method = parse_api_method(*method_text);
  if (!method) return Answer::error(kUnsupportedMethod);
  const auto path = admitted_api_path(*path_text);
  if (!path) return Answer::error(kApiPathNotAvailable);

  std::optional<Json> sent_body;
  if (*method != HttpMethod::get && *method != HttpMethod::del) sent_body = std::move(*body);

  authorized_request_then(auth, *method, std::string(*path), std::move(sent_body), std::nullopt, nullptr,
                          [auth = *shared, language = *language, reply](AccessResult answer) {
                            settle(*reply, [&] { return proxy_answer(answer, language); });
                          });
  return std::nullopt;
}

}  // namespace pelora
