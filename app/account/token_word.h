// The backend's word on the sign-in's tokens, read one way by every native reader: its own
// 401 to a request sent with the access token, its answer to the renewal, and so what a
// token step came to. Each reader keeps only its table of what it does with each word.
#pragma once

#include "app/account/auth_state.h"
#include "app/account/backend_answer.h"

namespace pelora {

// The backend's own 401 (`AnswerWord::refusal`) to a request sent with the access token:
// the one answer that renews the sign-in, once, and sends the request again. A proxy's
// 401 page is the network's answer and renews nothing.
bool refuses_token(const BackendAnswer& answer);

// What the answer to the renewal does to the sign-in.
enum class RenewalWord {
  // Exactly 200: new tokens, still to be read in their shape.
  renewed,
  // The backend's own refusal (408 and 429 aside), as it refuses a sign-in revoked from
  // another computer: the session and the stored sign-in go.
  refused,
  // A 429 whatever its body: the rate limiter in front of the backend asks for time. The
  // sign-in holds, and readers take it as the backend's 429 to their own request.
  not_now,
  // Anything else (a 5xx, a 408, another 2xx, the network's answer in the backend's
  // place): the sign-in holds, and the renewal did not get through.
  failed,
};

RenewalWord renewal_word(const BackendAnswer& answer);

// What a token step came to, for its reader.
enum class TokenWord {
  token,        // an access token to send
  signed_out,   // nobody is signed in, or the renewal was refused
  not_now,      // the renewal's 429 (`TokenFailure::not_now`)
  unreachable,  // the renewal did not get through
};

TokenWord token_word(const TokenResult& step);

}  // namespace pelora
