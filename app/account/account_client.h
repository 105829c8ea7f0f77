// The account HTTP client: one per process, built on first use, carrying every request
// that the account module and the assistant's backend lookups send to the backend.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/http/http_client.h"
#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

// How an answer's body came. Only a body read whole that parsed is the backend's word: a
// harbour's sign-in page, a filtering proxy's refusal or an answer cut off after its head
// says nothing of what the backend holds, whatever its status.
enum class AnswerBody {
  json,        // read whole and parsed as JSON
  empty,       // read whole, and no bytes (a 204)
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

// Connect 15 s, whole request 30 s; http is allowed because the base address rules let
// it through to this computer only.
HttpClientConfig account_client_config();

// Test seam: authorities trusted besides the system's, for a stand-in backend with a
// test certificate. Takes effect only before the client's first use; false afterwards.
bool trust_extra_ca_in_account_client(std::string ca_file);

// The shared client; every caller after the first gets the same one. A build failure
// (not expected) is the error "Pelora auth HTTP client: …" on every request.
Result<const HttpClient*> account_http_client();

// One exchange, no retry. Fails with the client's transport failure text. With a
// `cancel` flag the exchange watches it the whole time and ends within a few tens of
// milliseconds once it is set, failing with kRequestCancelled.
Result<BackendAnswer> send_json_request(HttpMethod method, std::string_view base, std::string_view path,
                                        const std::optional<Json>& body, std::optional<std::string_view> bearer_token,
                                        std::optional<std::chrono::milliseconds> time_limit,
                                        const std::atomic<bool>* cancel = nullptr);

inline constexpr std::string_view kRequestCancelled = "request cancelled";

// POST with a body, GET without, to backend_base_url() + path; never uses the session.
Result<BackendAnswer> backend_request(std::string_view path, const std::optional<Json>& body,
                                      std::optional<std::string_view> bearer_token = std::nullopt);

// The answer as the backend gave it: its status, and its body read as JSON (lossy UTF-8,
// refused when nested deeper than kMaxJsonDepth), empty, or neither.
BackendAnswer read_backend_answer(const HttpResponse& response);

}  // namespace pelora
