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
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/http/curl_url.h"
#include "core/base/result.h"

namespace pelora {

enum class HttpMethod { get, post, put, patch, del };

std::string_view method_name(HttpMethod method);

// Test seam: every host of `domain` (the name itself and its subdomains) is reached at
// 127.0.0.1:`port`, whatever its address and port, so a stand-in with a test
// certificate can play the maker's hosts without DNS. Applies to requests sent with a
// parsed address only.
struct LoopbackRoute {
  std::string domain;
  std::uint16_t port = 0;
};

struct HttpClientConfig {
  // Zero: no connect limit of the client's own (the whole-request limit still holds).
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
  // Sent with every request when not empty.
  std::string user_agent;
  std::optional<LoopbackRoute> loopback_route;
};

inline constexpr std::chrono::milliseconds kNoTimeLimit = std::chrono::milliseconds::max();

struct HttpRequest {
  HttpMethod method = HttpMethod::get;
  std::string url;
  // When set, the request goes to exactly this parsed address and `url` is not read.
  const CurlUrl* address = nullptr;
  // Names must be HTTP tokens and values free of control characters (a tab aside): a
  // line break would end the header and start another.
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  // Replaces the client's whole-request limit for this request (one that rounds down to
  // nothing still ends it); kNoTimeLimit: none at all.
  std::optional<std::chrono::milliseconds> time_limit;
  // Ends the exchange when nothing at all has arrived for this long (a stalled
  // connection), whatever the whole-request limit; the failure says so.
  std::optional<std::chrono::milliseconds> stall_limit;
};

struct HttpResponse {
  std::uint16_t status = 0;
  std::string body;
  // The final answer's Content-Type value, surrounding blanks removed; none when absent.
  std::optional<std::string> content_type;
  // False when the exchange broke off (or ran out of time) after the status arrived,
  // or when the body was larger than the client's limit; `body` is then not the answer.
  bool body_complete = true;
  // The body passed the client's limit: reading stopped there.
  bool body_too_large = false;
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
  std::string failure;  // broken: libcurl's description, or the stall
};

// The head of a streamed answer, known before its first body piece.
struct AnswerHead {
  std::uint16_t status = 0;
  // The Content-Length header's text as the server sent it; none without one.
  std::optional<std::string> content_length;
};

// No answer head arrived. `unreachable`: the failure was a failed connection or name
// lookup, or a time limit; anything else (TLS refused, a connection closed unanswered)
// is not.
struct TransportFailure {
  std::string text;
  bool unreachable = false;
};

// Gets the answer's head and each piece of the body as it arrives; false ends the exchange.
using BodyPieceHandler = std::function<bool(const AnswerHead& head, std::string_view piece)>;

class HttpClient {
 public:
  static Result<std::unique_ptr<HttpClient>> build(HttpClientConfig config);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // One exchange, no retry. Fails with libcurl's description when no status arrived
  // (no connection, TLS refused, time limit, connection broken before the answer), and
  // before anything is sent when a header is not a valid HTTP header.
  Result<HttpResponse> send(const HttpRequest& request) const;

  // One exchange whose body is handed over piece by piece, no retry. `cancel`, when
  // given, is watched the whole time, also while the server is silent: setting it ends
  // the exchange within a few tens of milliseconds. A stall (the request's
  // `stall_limit`) ends a body as broken.
  Result<StreamedResponse, TransportFailure> stream(const HttpRequest& request, const BodyPieceHandler& on_piece,
                                                    const std::atomic<bool>* cancel = nullptr) const;

 private:
  struct Shared;
  struct Exchange;
  void prepare(Exchange& exchange, const HttpRequest& request) const;
  // The refusal text when a header name or value could not travel as one header line.
  static std::optional<std::string> invalid_header(const HttpRequest& request);
  explicit HttpClient(std::unique_ptr<Shared> shared);
  std::unique_ptr<Shared> shared_;
};

// A process-wide client, built on first use and kept until the process ends (worker
// threads may outlive main). Construction happens once even when several threads
// ask at the same time; the others wait for it.
class SharedHttpClient {
 public:
  // `failure_prefix` starts the error every request gets if the client cannot be built.
  SharedHttpClient(HttpClientConfig config, std::string failure_prefix);

  // Test seam: changes the configuration before the first use; false afterwards.
  template <typename Change>
  bool configure(Change change) {
    std::lock_guard lock(mutex_);
    if (built_) return false;
    change(config_);
    return true;
  }

  Result<const HttpClient*> get();

 private:
  std::mutex mutex_;
  HttpClientConfig config_;
  std::string failure_prefix_;
  bool built_ = false;
  std::unique_ptr<HttpClient> client_;
  std::string build_error_;
};

}  // namespace pelora
