#include "app/account/token_word.h"

namespace pelora {

bool refuses_token(const BackendAnswer& answer) {
  return answer.status == 401 && answer_word(answer) == AnswerWord::refusal;
}

RenewalWord renewal_word(const BackendAnswer& answer) {
  if (answer.status == 200) return RenewalWord::renewed;
  if (answer.status == 429) return RenewalWord::not_now;
  // A 408 says the renewal took too long, not that the sign-in is over: it holds, and the
  // next step renews again.
  if (answer_word(answer) == AnswerWord::refusal && answer.status != 408) return RenewalWord::refused;
  return RenewalWord::failed;
}

TokenWord token_word(const TokenResult& step) {
  if (!step) return step.error().not_now ? TokenWord::not_now : TokenWord::unreachable;
  return step->has_value() ? TokenWord::token : TokenWord::signed_out;
}

}  // namespace pelora
