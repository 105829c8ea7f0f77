#include "app/account/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <mutex>
#include <sstream>

namespace pelora {
namespace {

// libcurl's global set-up is not thread-safe; every client passes through here first.
bool curl_ready() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct BodySink {
  std::string& body;
  std::size_t limit;
  bool too_large = false;
};

// Returning less than it was given makes libcurl end the exchange with a write error.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto& sink = *static_cast<BodySink*>(target);
  const std::size_t bytes = size * count;
  if (bytes > sink.limit - sink.body.size()) {
    sink.too_large = true;
    return 0;
  }
  sink.body.append(data, bytes);
  return bytes;
}

}  // namespace

// One request's easy handle, its header list and libcurl's text for its failure.
struct HttpClient::Exchange {
  CURL* handle = curl_easy_init();
  curl_slist* headers = nullptr;
  char error_text[CURL_ERROR_SIZE] = {};

  Exchange() = default;
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  ~Exchange() {
    curl_slist_free_all(headers);
    if (handle != nullptr) curl_easy_cleanup(handle);
  }

  std::string failure_text(CURLcode code) const {
    return error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code);
  }
};

struct HttpClient::Shared {
  HttpClientConfig config;
  std::string ca_bundle;  // system authorities plus the extra file; empty: libcurl's own
  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  ~Shared() {
    if (share != nullptr) curl_share_cleanup(share);
  }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Shared*>(self)->locks.at(static_cast<std::size_t>(data)).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Shared*>(self)->locks.at(static_cast<std::size_t>(data)).unlock();
  }
};

std::string_view method_name(HttpMethod method) {
  switch (method) {
    case HttpMethod::post:
      return "POST";
    case HttpMethod::put:
      return "PUT";
    case HttpMethod::patch:
      return "PATCH";
    case HttpMethod::del:
      return "DELETE";
    case HttpMethod::get:
      break;
  }
  return "GET";
}

HttpClient::HttpClient(std::unique_ptr<Shared> shared) : shared_(std::move(shared)) {}
HttpClient::~HttpClient() = default;

Result<std::unique_ptr<HttpClient>> HttpClient::build(HttpClientConfig config) {
  if (!curl_ready()) return fail("libcurl could not be initialised");
  auto shared = std::make_unique<Shared>();
  if (config.extra_ca_file) {
    auto extra = read_file(*config.extra_ca_file);
    if (!extra) return fail("cannot read the CA file " + *config.extra_ca_file);
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info != nullptr && info->cainfo != nullptr) {
      if (auto system = read_file(info->cainfo)) shared->ca_bundle = *system + "\n";
    }
    shared->ca_bundle += *extra;
  }
  shared->config = std::move(config);
  shared->share = curl_share_init();
  if (shared->share == nullptr) return fail("libcurl share handle");
  curl_share_setopt(shared->share, CURLSHOPT_LOCKFUNC, &Shared::lock);
  curl_share_setopt(shared->share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
  curl_share_setopt(shared->share, CURLSHOPT_USERDATA, shared.get());
  for (auto data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
    if (curl_share_setopt(shared->share, CURLSHOPT_SHARE, data) != CURLSHE_OK) return fail("libcurl share handle");
  }
  return std::unique_ptr<HttpClient>(new HttpClient(std::move(shared)));
}

namespace {

// libcurl reads a whole-exchange limit of 0 as "no limit": a computed limit that rounds
// down to nothing must still end the exchange, so the least it gets is one millisecond.
long curl_limit_ms(std::chrono::milliseconds limit) {
  return static_cast<long>(std::max<std::chrono::milliseconds::rep>(limit.count(), 1));
}

}  // namespace

void HttpClient::prepare(Exchange& easy, const HttpRequest& request) const {
  const HttpClientConfig& config = shared_->config;
  CURL* h = easy.handle;
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_SHARE, shared_->share);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for timeouts
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, easy.error_text);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, config.protocols.c_str());
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, config.protocols.c_str());
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!shared_->ca_bundle.empty()) {
    curl_blob blob{shared_->ca_bundle.data(), shared_->ca_bundle.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
  }
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config.connect_timeout.count()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, curl_limit_ms(request.time_limit.value_or(config.request_timeout)));

  switch (request.method) {
    case HttpMethod::get:
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
      break;
    case HttpMethod::post:
      curl_easy_setopt(h, CURLOPT_POST, 1L);
      break;
    default:
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, std::string(method_name(request.method)).c_str());
      break;
  }
  if (request.body) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  } else if (request.method == HttpMethod::post) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
  }

  for (const auto& [name, value] : request.headers) {
    easy.headers = curl_slist_append(easy.headers, (name + ": " + value).c_str());
  }
  // libcurl would otherwise add its own defaults for bodies: no 100-continue round
  // trip and no form content type.
  easy.headers = curl_slist_append(easy.headers, "Expect:");
  if (!request.body) easy.headers = curl_slist_append(easy.headers, "Content-Type:");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);
}

Result<HttpResponse> HttpClient::send(const HttpRequest& request) const {
  Exchange easy;
  if (easy.handle == nullptr) return fail("libcurl could not create a request");
  CURL* h = easy.handle;
  HttpResponse response;
  prepare(easy, request);

  BodySink sink{response.body, shared_->config.max_answer_bytes};
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &append_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

  const CURLcode code = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (code != CURLE_OK) {
    if (status <= 0) return fail(easy.failure_text(code));
    response.body_complete = false;
  }
  if (sink.too_large) {
    response.body_complete = false;
    std::string().swap(response.body);
  }
  response.status = static_cast<std::uint16_t>(status);
  return response;
}

namespace {

// How long the transfer loop sleeps at most before it looks at the cancel flag again.
constexpr int kCancelPollMs = 20;

struct PieceSink {
  CURL* handle;
  const BodyPieceHandler& on_piece;
  const std::atomic<bool>* cancel;
  bool stopped = false;
  bool cancelled = false;
};

std::size_t hand_over_piece(char* data, std::size_t size, std::size_t count, void* target) {
  auto& sink = *static_cast<PieceSink*>(target);
  if (sink.cancel != nullptr && sink.cancel->load()) {
    sink.cancelled = true;
    return 0;
  }
  long status = 0;
  curl_easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status);
  const std::size_t bytes = size * count;
  if (!sink.on_piece(static_cast<std::uint16_t>(status), std::string_view(data, bytes))) {
    sink.stopped = true;
    return 0;
  }
  return bytes;
}

bool means_unreachable(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
      return true;
    default:
      return false;
  }
}

struct MultiHandle {
  CURLM* handle = curl_multi_init();
  CURL* added = nullptr;
  ~MultiHandle() {
    if (added != nullptr) curl_multi_remove_handle(handle, added);
    if (handle != nullptr) curl_multi_cleanup(handle);
  }
};

}  // namespace

Result<StreamedResponse, TransportFailure> HttpClient::stream(const HttpRequest& request,
                                                              const BodyPieceHandler& on_piece,
                                                              const std::atomic<bool>* cancel) const {
  using Failed = Failure<TransportFailure>;
  Exchange easy;  // declared first: the multi handle lets go of it before it is freed
  MultiHandle multi;
  if (easy.handle == nullptr || multi.handle == nullptr) return Failed{{"libcurl could not create a request", false}};
  CURL* h = easy.handle;
  prepare(easy, request);

  PieceSink sink{h, on_piece, cancel};
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &hand_over_piece);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

  if (curl_multi_add_handle(multi.handle, h) != CURLM_OK) return Failed{{"libcurl could not start a request", false}};
  multi.added = h;

  // A multi handle rather than curl_easy_perform: the loop wakes at least every few
  // milliseconds, so a cancel is seen even while the server sends nothing.
  auto cancel_seen = [&] { return cancel != nullptr && cancel->load(); };
  CURLcode code = CURLE_OK;
  for (;;) {
    if (cancel_seen()) {
      sink.cancelled = true;
      break;
    }
    int running = 0;
    if (curl_multi_perform(multi.handle, &running) != CURLM_OK) {
      code = CURLE_OUT_OF_MEMORY;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi.handle, &left)) {
        if (message->msg == CURLMSG_DONE) code = message->data.result;
      }
      break;
    }
    curl_multi_poll(multi.handle, nullptr, 0, kCancelPollMs, nullptr);
  }

  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  StreamedResponse response;
  response.status = static_cast<std::uint16_t>(status);
  if (sink.cancelled) {
    response.end = StreamEnd::cancelled;
  } else if (sink.stopped) {
    response.end = StreamEnd::stopped;
  } else if (code != CURLE_OK) {
    std::string text = easy.failure_text(code);
    if (status <= 0) return Failed{{std::move(text), means_unreachable(code)}};
    response.end = StreamEnd::broken;
    response.failure = std::move(text);
  }
  return response;
}

}  // namespace pelora
