// The account HTTP client: one per process, built on first use, carrying every request
// that the account module and the assistant's backend lookups send to the backend.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/account/backend_answer.h"
#include "app/http/http_client.h"
#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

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

// The exchange came back with the backend's own answer: neither a transport failure nor
// the network's answer in its place (`answer_word`). Its readers fail every other outcome
// as not reaching the server.
bool reached_backend(const Result<BackendAnswer>& answer);

}  // namespace pelora
