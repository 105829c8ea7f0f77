// An HTTP client on libcurl: one configuration and one share handle (connection pool,
// DNS cache, TLS sessions) for the whole process, and a fresh easy handle per request,
// so that any number of worker threads can send at the same time.
//
// Certificate verification is always on and redirects are never followed. There is no
// verbose mode: libcurl's trace would print the Authorization header.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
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
  // Replaces the client's whole-request limit for this request; zero: no limit.
  std::optional<std::chrono::milliseconds> time_limit;
  // Ends the exchange when nothing at all has arrived for this long (a stalled
  // connection), whatever the whole-request limit; the failure says so.
  std::optional<std::chrono::milliseconds> stall_limit;
};

struct HttpResponse {
  std::uint16_t status = 0;
  std::string body;
  // False when the exchange broke off (or ran out of time) after the status arrived,
  // or when the body was larger than the client's limit; `body` is then not the answer.
  bool body_complete = true;
};

// The head of a streamed answer, known before its first body piece.
struct AnswerHead {
  std::uint16_t status = 0;
  // The Content-Length header's text as the server sent it; none without one.
  std::optional<std::string> content_length;
};

// Where a streamed answer's body goes, piece by piece, as it arrives.
class BodyReader {
 public:
  virtual ~BodyReader() = default;
  // One piece of a 2xx answer's body, in arrival order. A failure ends the exchange,
  // and the stream fails with its text.
  virtual Status piece(const AnswerHead& head, std::string_view bytes) = 0;
};

class HttpClient {
 public:
  static Result<std::unique_ptr<HttpClient>> build(HttpClientConfig config);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // One exchange, no retry. Fails with libcurl's description when no status arrived
  // (no connection, TLS refused, time limit, connection broken before the answer).
  Result<HttpResponse> send(const HttpRequest& request) const;

  // Like send, but the body of a 2xx answer goes to `reader` as it arrives and that of
  // any other status is dropped. Fails when no status arrived, when a 2xx body broke
  // off, when the reader refused a piece, or when the exchange stalled.
  Result<AnswerHead> stream(const HttpRequest& request, BodyReader& reader) const;

 private:
  struct Shared;
  struct Exchange;
  explicit HttpClient(std::unique_ptr<Shared> shared);
  // Runs one exchange with `exchange`'s write and header handling; the libcurl code and
  // error text come back in it.
  void perform(const HttpRequest& request, Exchange& exchange) const;
  std::unique_ptr<Shared> shared_;
};

}  // namespace pelora
