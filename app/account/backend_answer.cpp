#include "app/account/backend_answer.h"

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

// JSON's own white space: a body of nothing else holds no value, as a body of no bytes.
bool is_json_blank(std::string_view body) { return body.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

std::string_view answer_body_name(AnswerBody body) {
  switch (body) {
    case AnswerBody::json:
      return "json";
    case AnswerBody::empty:
      return "empty";
    case AnswerBody::unreadable:
      break;
  }
  return "unreadable";
}

BackendAnswer read_backend_answer(const HttpResponse& response) {
  BackendAnswer answer{response.status, nullptr, AnswerBody::unreadable};
  if (!response.body_complete) return answer;
  if (is_json_blank(response.body)) {
    answer.body = AnswerBody::empty;
    return answer;
  }
  Json json = parse_json_text(to_valid_utf8(response.body));
  if (json.is_discarded()) return answer;
  answer.json = std::move(json);
  answer.body = AnswerBody::json;
  return answer;
}

bool is_success_status(std::uint16_t status) { return status >= 200 && status <= 299; }

AnswerWord answer_word(const BackendAnswer& answer) {
  const std::uint16_t status = answer.status;
  if (is_success_status(status)) {
    return answer.body == AnswerBody::unreadable ? AnswerWord::network : AnswerWord::data;
  }
  // The maker's rate limiter answers with a page of its own or with nothing.
  if (status == 429) return AnswerWord::refusal;
  if (status >= 400 && status <= 499 && status != 407) {
    if (answer.body == AnswerBody::json && answer.json.is_object()) return AnswerWord::refusal;
    if (answer.body == AnswerBody::empty && (status == 400 || status == 401)) return AnswerWord::refusal;
    return AnswerWord::network;
  }
  if (status >= 500 && status <= 599 && status != 511) return AnswerWord::server_error;
  return AnswerWord::network;
}

}  // namespace pelora
