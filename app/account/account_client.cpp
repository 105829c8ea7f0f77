/*
 * Sends JSON requests through one shared HTTP client and turns each response into a BackendAnswer.
 * send_json_request builds the request, then sends it plainly, or as a stream when the caller
 * gives a cancel flag; both ways end in read_backend_answer, so callers handle one kind of result.
 */
#include "app/account/account_client.h"

#include "app/account/backend_base.h"

namespace pelora {
namespace {

SharedHttpClient& shared_client() {
  // Built once, even with concurrent first callers, and never deleted, so it stays usable while
  // other statics are destroyed at exit.
  static auto* client = new SharedHttpClient(account_client_config(), "Pelora auth HTTP client: ");
  return *client;
}

// The streamed form of one exchange, so that the cancel flag is watched while the
// server is silent; the body is gathered up to the client's usual limit.
Result<BackendAnswer> send_cancellable(const HttpClient& client, const HttpRequest& request,
                                       const std::atomic<bool>& cancel) {
  const std::size_t limit = account_client_config().max_answer_bytes;
  HttpResponse response;
  auto gather = [&](const AnswerHead&, std::string_view piece) {
    // Compares with the room left, which cannot underflow because the body never grows past the
    // limit. With a limit of 100 and 90 bytes held, a piece of 10 fits and one of 11 is dropped
    // whole.
    if (piece.size() > limit - response.body.size()) {
      response.body_too_large = true;
      return false;
    }
    response.body.append(piece);
    return true;
  };
  auto streamed = client.stream(request, gather, &cancel);
  if (!streamed) return fail(std::move(streamed.error().text));
  // Checked before the response is filled in, so a partly received body is not read as an answer.
  if (streamed->end == StreamEnd::cancelled) return fail(std::string(kRequestCancelled));
  response.status = streamed->status;
  response.body_complete = streamed->end == StreamEnd::complete;
  return read_backend_answer(response);
}

}  // namespace

HttpClientConfig account_client_config() {
  HttpClientConfig config;
  config.connect_timeout = std::chrono::seconds(15);
  config.request_timeout = std::chrono::seconds(30);
  config.protocols = "http,https";
  return config;
}

bool trust_extra_ca_in_account_client(std::string ca_file) {
  return shared_client().configure([&](HttpClientConfig& config) { config.extra_ca_file = std::move(ca_file); });
}

Result<const HttpClient*> account_http_client() { return shared_client().get(); }

Result<BackendAnswer> send_json_request(HttpMethod method, std::string_view base, std::string_view path,
                                        const std::optional<Json>& body, std::optional<std::string_view> bearer_token,
                                        std::optional<std::chrono::milliseconds> time_limit,
                                        const std::atomic<bool>* cancel) {
  auto client = account_http_client();
  if (!client) return fail(client.error());

  HttpRequest request;
  request.method = method;
  // Joined as they are, so the slash between them must come from `base` or `path`.
  request.url = std::string(base) + std::string(path);
  request.time_limit = time_limit;
  request.headers.emplace_back("Accept", "application/json");
  if (bearer_token) request.headers.emplace_back("Authorization", "Bearer " + std::string(*bearer_token));
  // Tests presence, not content: an empty object is still sent as a body.
  if (body) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = to_json_text(*body);
  }

  // The flag is used by reference, so it must live until this call returns.
  if (cancel != nullptr) return send_cancellable(**client, request, *cancel);
  auto response = (*client)->send(request);
  if (!response) return fail(response.error());
  return read_backend_answer(*response);
}

Result<BackendAnswer> backend_request(std::string_view path, const std::optional<Json>& body,
                                      std::optional<std::string_view> bearer_token) {
  // The presence of a body picks the method, so even an empty object makes this a POST.
  return send_json_request(body ? HttpMethod::post : HttpMethod::get, backend_base_url(), path, body, bearer_token,
                           std::nullopt);
}

bool reached_backend(const Result<BackendAnswer>& answer) {
  // The first test keeps a failed result from being dereferenced.
  return answer && answer_word(*answer) != AnswerWord::network;
}

}  // namespace pelora
