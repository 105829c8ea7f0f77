// An HTTP client on libcurl: one configuration and one share handle (connection pool,
// DNS cache, TLS sessions) for the whole process, and a fresh easy handle per request,
// so that any number of worker threads can send at the same time.
//
// Certificate verification is always on and redirects are never followed. There is no
// verbose mode: libcurl's trace would print the Authorization header.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.h"

namespace pelora {

enum class HttpMethod { get, post, put, patch, del };

std::string_view method_name(HttpMethod method);

struct HttpClientConfig {
  std::chrono::milliseconds connect_timeout{15000};
  std::chrono::milliseconds request_timeout{30000};
  // libcurl's protocol list, for the first request and for anything it might be sent on to.
  std::string protocols = "https";
  // PEM file of authorities trusted besides the system's (stand-ins with a test
  // certificate); never a way to trust less.
  std::optional<std::string> extra_ca_file;
  // Answers are read into memory: a server that sends more than this (a fault, or
  // someone in its place) costs the body, not the process. The status is still given.
  std::size_t max_answer_bytes = 64 * 1024 * 1024;
};

struct HttpRequest {
  HttpMethod method = HttpMethod::get;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  // Replaces the client's whole-request limit for this request.
  std::optional<std::chrono::milliseconds> time_limit;
};

struct HttpResponse {
  std::uint16_t status = 0;
  std::string body;
  // False when the exchange broke off (or ran out of time) after the status arrived,
  // or when the body was larger than the client's limit; `body` is then not the answer.
  bool body_complete = true;
};

// The end of a streamed exchange whose answer head arrived (or that was cancelled first).
enum class StreamEnd {
  complete,   // the whole body was read
  stopped,    // the piece handler asked for no more
  cancelled,  // the cancel flag was seen; the rest was dropped unread
  broken,     // the exchange broke off or ran out of time while the body came
};

struct StreamedResponse {
  std::uint16_t status = 0;  // 0 only when cancelled before the answer head
  StreamEnd end = StreamEnd::complete;
  std::string failure;  // broken: libcurl's description
};

// No answer head arrived. `unreachable`: the failure was a failed connection or name
// lookup, or a time limit; anything else (TLS refused, a connection closed unanswered)
// is not.
struct TransportFailure {
  std::string text;
  bool unreachable = false;
};

// Gets the status and each piece of the body as it arrives; false ends the exchange.
using BodyPieceHandler = std::function<bool(std::uint16_t status, std::string_view piece)>;

class HttpClient {
 public:
  static Result<std::unique_ptr<HttpClient>> build(HttpClientConfig config);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // One exchange, no retry. Fails with libcurl's description when no status arrived
  // (no connection, TLS refused, time limit, connection broken before the answer).
  Result<HttpResponse> send(const HttpRequest& request) const;

  // One exchange whose body is handed over piece by piece, no retry. `cancel`, when
  // given, is watched the whole time, also while the server is silent: setting it ends
  // the exchange within a few tens of milliseconds.
  Result<StreamedResponse, TransportFailure> stream(const HttpRequest& request, const BodyPieceHandler& on_piece,
                                                    const std::atomic<bool>* cancel = nullptr) const;

 private:
  struct Shared;
  struct Exchange;
  void prepare(Exchange& exchange, const HttpRequest& request) const;
  explicit HttpClient(std::unique_ptr<Shared> shared);
  std::unique_ptr<Shared> shared_;
};

}  // namespace pelora
