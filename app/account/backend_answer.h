// An answer to a request sent to the backend (or another of the maker's services), and
// whose word it is. The native readers of those answers take their success, refusal or
// "cannot reach the server" from `answer_word` and from nowhere else: a harbour's portal or
// a filtering proxy in front of the backend answers in its place with redirects, pages and
// bare statuses, and none of them may be read as the backend's data or the backend's no.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/http/http_client.h"
#include "core/base/json_text.h"

namespace pelora {

// How an answer's body came. Only a body read whole that parsed is the backend's word: a
// harbour's sign-in page, a filtering proxy's refusal or an answer cut off after its head
// says nothing of what the backend holds, whatever its status.
enum class AnswerBody {
  json,        // read whole and parsed as JSON
  empty,       // read whole, and no bytes but white space (a 204)
  unreadable,  // cut off (or over the size limit), not JSON (a page), or nested too deeply
};

// "json", "empty" or "unreadable", as the page is told.
std::string_view answer_body_name(AnswerBody body);

// An exchange that reached the backend, whatever its status.
struct BackendAnswer {
  std::uint16_t status = 0;
  Json json;  // the body as JSON; null unless `body` is json
  AnswerBody body = AnswerBody::empty;
};

// The answer as it came: its status, and its body read as JSON (lossy UTF-8, refused when
// nested deeper than kMaxJsonDepth), empty (white space alone included: JSON's own blanks
// around no value), or neither.
BackendAnswer read_backend_answer(const HttpResponse& response);

// Whose word an answer is.
enum class AnswerWord {
  // A 2xx read whole, JSON or empty: the backend's answer, still to be read in the shape
  // the reader expects.
  data,
  // A 4xx of the backend's own: its error object (with or without `errorCode`), a 400 or
  // 401 with no body, as the backend refuses a sign-in revoked elsewhere, or a 429 whatever
  // its body (a page, nothing, JSON of any kind, a cut body): only the rate limiter in
  // front of the maker's servers answers 429, never a portal or a proxy, and it asks for
  // time. Readers take it as "not now": no sign-out, no refusal for good.
  refusal,
  // A 5xx (511 aside): the backend, or its own front, failing; the readers keep their words.
  server_error,
  // The network in front answering in the backend's place: any 3xx (the backend never
  // redirects an API call, and no redirect is followed), a page or a cut body whatever its
  // status, any other 4xx with no body (an empty 403 or 404), JSON that is no object with
  // a 4xx (the backend's errors are objects), any 407 (a proxy's sign-in) and a 511 (a
  // portal's), but never a 429. The backend was not reached: nothing it holds is known
  // from it.
  network,
};

AnswerWord answer_word(const BackendAnswer& answer);

bool is_success_status(std::uint16_t status);

}  // namespace pelora
