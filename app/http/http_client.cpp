/*
 * Sends HTTP requests through libcurl, either collecting the answer in memory or handing the body
 * over piece by piece. Both ways refuse malformed headers, let prepare set up a fresh easy handle,
 * add their own callbacks, run the transfer, and then use the status to tell a failure without an
 * answer from one that came later. A callback that ends a transfer leaves its reason in a sink or
 * in the Exchange, to be read afterwards. Concurrent requests share connections, DNS results and
 * TLS sessions under one lock per kind of data.
 */
#include "app/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

// libcurl's global set-up is not thread-safe; every client passes through here first.
bool curl_ready() {
  // A static local is initialised once even when threads race here, and a failed set-up is
  // remembered, not tried again.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// None means the file could not be opened; an empty file gives an empty text.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The body never grows past the limit, so the room left, limit minus size, cannot wrap around.
struct BodySink {
  std::string& body;
  std::size_t limit;
  bool too_large = false;
};

// Returning less than it was given makes libcurl end the exchange with a write error.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto& sink = *static_cast<BodySink*>(target);
  const std::size_t bytes = size * count;
  // A body of exactly the limit passes: with a limit of 10 and 8 bytes held, a piece of 2 is taken
  // and a piece of 3 is refused whole.
  if (bytes > sink.limit - sink.body.size()) {
    sink.too_large = true;
    return 0;
  }
  sink.body.append(data, bytes);
  return bytes;
}

// The value of header `line` when it is the header `name` (lower case, colon included),
// surrounding blanks removed.
std::optional<std::string_view> header_value(std::string_view line, std::string_view name) {
  // Only the name is compared without regard to case: "Content-Type: text/html" with its line end
  // gives "text/html".
  if (line.size() < name.size() || ascii_lower(line.substr(0, name.size())) != name) return std::nullopt;
  std::string_view value = line.substr(name.size());
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!value.empty() && blank(value.front())) value.remove_prefix(1);
  while (!value.empty() && blank(value.back())) value.remove_suffix(1);
  return value;
}

// Keeps the Content-Type of the last answer only: interim answers (100 Continue) come
// with their own header block first.
std::size_t read_header(char* data, std::size_t size, std::size_t count, void* target) {
  auto& content_type = *static_cast<std::optional<std::string>*>(target);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    content_type.reset();
  } else if (auto value = header_value(line, "content-type:")) {
    content_type = std::string(*value);
  }
  return size * count;
}

// The same for a streamed answer's Content-Length, which its reader sees with the first piece.
std::size_t read_stream_header(char* data, std::size_t size, std::size_t count, void* target) {
  auto& head = *static_cast<AnswerHead*>(target);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    head.content_length.reset();
  } else if (auto value = header_value(line, "content-length:")) {
    head.content_length = std::string(*value);
  }
  return size * count;
}

// Whole seconds are written as seconds, anything else as milliseconds: 90000 gives "90 seconds",
// 1500 gives "1500 milliseconds".
std::string duration_text(std::chrono::milliseconds limit) {
  if (limit.count() == 1000) return "1 second";
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " seconds";
  return std::to_string(limit.count()) + " milliseconds";
}

// The ranges are spelled out so that the locale has no say in what counts as a letter.
bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_valid_header(std::string_view name, std::string_view value) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!is_token_char(c)) return false;
  }
  for (char c : value) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the test below; as
    // unsigned they pass, so UTF-8 values are accepted.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) return false;
  }
  return true;
}

// Reaching the route's domain at 127.0.0.1:port, as "HOST::127.0.0.1:PORT" for libcurl.
std::optional<std::string> loopback_entry(const LoopbackRoute& route, const CurlUrl& address) {
  const auto host = address.get(CurlUrl::Part::host);
  if (!host) return std::nullopt;
  // The added dot keeps the match on a label boundary: for the domain "example.org",
  // "a.example.org" matches and "badexample.org" does not.
  const bool in_domain = *host == route.domain || host->ends_with("." + route.domain);
  if (!in_domain) return std::nullopt;
  return *host + "::127.0.0.1:" + std::to_string(route.port);
}

}  // namespace

// One request's easy handle, its header lists and libcurl's text for its failure.
struct HttpClient::Exchange {
  // May be null when libcurl cannot create it; send and stream check this before they call
  // prepare.
  CURL* handle = curl_easy_init();
  curl_slist* headers = nullptr;
  curl_slist* connect_to = nullptr;
  char error_text[CURL_ERROR_SIZE] = {};
  // The stall watch of a request with a stall limit: when the bytes received (head and
  // body) last changed.
  std::optional<std::chrono::milliseconds> stall_limit;
  // Counting starts when the exchange is created, so time spent connecting is silence too.
  std::chrono::steady_clock::time_point last_arrival = std::chrono::steady_clock::now();
  curl_off_t received = 0;
  bool stalled = false;

  Exchange() = default;
  // Not copyable: libcurl holds the address of error_text and, with a stall limit, of the exchange
  // itself, and a copy would free the same handle and lists twice.
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  ~Exchange() {
    curl_slist_free_all(headers);
    curl_slist_free_all(connect_to);
    if (handle != nullptr) curl_easy_cleanup(handle);
  }

  // libcurl's own text, or the stall in its place (libcurl only saw a callback abort).
  std::string failure_text(CURLcode code) const {
    if (stalled) return "Connection stalled: nothing received for " + duration_text(*stall_limit);
    return error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code);
  }

  // Called by libcurl at least about once a second, also while nothing arrives.
  static int progress(void* target, curl_off_t, curl_off_t body_received, curl_off_t, curl_off_t) {
    auto& exchange = *static_cast<Exchange*>(target);
    long head_bytes = 0;
    curl_easy_getinfo(exchange.handle, CURLINFO_HEADER_SIZE, &head_bytes);
    // Head bytes are added because the body count stays at 0 while headers arrive, which would
    // otherwise look like silence.
    const curl_off_t received = body_received + head_bytes;
    const auto now = std::chrono::steady_clock::now();
    if (received != exchange.received) {
      exchange.received = received;
      exchange.last_arrival = now;
    }
    // With a limit of 30 seconds and the last bytes seen at second 10, the first call at or after
    // second 40 ends the exchange.
    if (exchange.stall_limit && now - exchange.last_arrival >= *exchange.stall_limit) {
      exchange.stalled = true;
      // Any value but 0 makes libcurl abort the transfer; the flag set above lets failure_text
      // name the stall.
      return 1;
    }
    return 0;
  }
};

namespace {

// libcurl reads a whole-exchange limit of 0 as "no limit": a computed limit that rounds
// down to nothing must still end the exchange, so the least it gets is one millisecond.
long curl_limit_ms(std::chrono::milliseconds limit) {
  // A negative limit becomes one millisecond as well.
  return static_cast<long>(std::max<std::chrono::milliseconds::rep>(limit.count(), 1));
}

}  // namespace

// What all requests of one client use together. It is filled in by build and its configuration and
// CA text stay unchanged afterwards, so requests read them without a lock.
struct HttpClient::Shared {
  HttpClientConfig config;
  std::string ca_bundle;  // system authorities plus the extra file; empty: libcurl's own
  CURLSH* share = nullptr;
  // One mutex for each kind of data libcurl can name, not just the three kinds shared, because
  // libcurl also locks the share handle's own state.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  // This body runs before the members are destroyed, so the mutexes still exist while the share
  // cleanup locks through them.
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

// The views are of string literals and so end in a NUL; prepare relies on that when it passes
// data() to libcurl as a C string.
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
// Defined here because destroying the unique_ptr needs the complete Shared type.
HttpClient::~HttpClient() = default;

Result<std::unique_ptr<HttpClient>> HttpClient::build(HttpClientConfig config) {
  if (!curl_ready()) return fail("libcurl could not be initialised");
  auto shared = std::make_unique<Shared>();
  if (config.extra_ca_file) {
    auto extra = read_file(*config.extra_ca_file);
    // A configured file that cannot be read fails the build, so the client does not start without
    // the authorities it was told to use.
    if (!extra) return fail("cannot read the CA file " + *config.extra_ca_file);
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info != nullptr && info->cainfo != nullptr) {
      // The bundle given to libcurl takes the place of its default file, so the system's
      // authorities are copied in first. The line break keeps the last PEM line of one file from
      // running into the first of the other.
      if (auto system = read_file(info->cainfo)) shared->ca_bundle = *system + "\n";
    }
    shared->ca_bundle += *extra;
  }
  // Moved only now, since the CA file's path is read from it above.
  shared->config = std::move(config);
  shared->share = curl_share_init();
  if (shared->share == nullptr) return fail("libcurl share handle");
  curl_share_setopt(shared->share, CURLSHOPT_LOCKFUNC, &Shared::lock);
  curl_share_setopt(shared->share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
  // The callbacks get the address of the heap object, which stays the same when the unique_ptr
  // moves into the client.
  curl_share_setopt(shared->share, CURLSHOPT_USERDATA, shared.get());
  for (auto data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
    // Each kind must be accepted; on failure the destructor of Shared frees the share handle.
    if (curl_share_setopt(shared->share, CURLSHOPT_SHARE, data) != CURLSHE_OK) return fail("libcurl share handle");
  }
  // make_unique cannot reach the private constructor.
  return std::unique_ptr<HttpClient>(new HttpClient(std::move(shared)));
}

std::optional<std::string> HttpClient::invalid_header(const HttpRequest& request) {
  for (const auto& [name, value] : request.headers) {
    // The value stays out of the text: it may be a token.
    if (!is_valid_header(name, value)) return "the header " + to_valid_utf8(name) + " is not a valid HTTP header";
  }
  return std::nullopt;
}

// Sets everything but the write and header callbacks, which send and stream add themselves. The
// handle must not be null. libcurl keeps pointers to the body, the parsed address, the header
// lists and the error buffer, so request and exchange must both outlive the transfer.
void HttpClient::prepare(Exchange& easy, const HttpRequest& request) const {
  const HttpClientConfig& config = shared_->config;
  CURL* h = easy.handle;

  if (request.address != nullptr) {
    curl_easy_setopt(h, CURLOPT_CURLU, request.address->handle());
    if (config.loopback_route) {
      if (auto entry = loopback_entry(*config.loopback_route, *request.address)) {
        // This changes only where the connection goes: the Host header and the name checked in the
        // certificate remain those of the address.
        easy.connect_to = curl_slist_append(easy.connect_to, entry->c_str());
        curl_easy_setopt(h, CURLOPT_CONNECT_TO, easy.connect_to);
      }
    }
  } else {
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  }
  if (!config.user_agent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, config.user_agent.c_str());
  curl_easy_setopt(h, CURLOPT_SHARE, shared_->share);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for timeouts
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, easy.error_text);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, config.protocols.c_str());
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, config.protocols.c_str());
  // A 3xx answer therefore comes back to the caller like any other status.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!shared_->ca_bundle.empty()) {
    // NOCOPY leaves the bytes in Shared, which must outlive the transfer; the small blob struct
    // itself may be local.
    curl_blob blob{shared_->ca_bundle.data(), shared_->ca_bundle.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
  }
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config.connect_timeout.count()));
  const auto time_limit = request.time_limit.value_or(config.request_timeout);
  // The "no limit" marker becomes libcurl's 0, while a real limit of 0 becomes 1 millisecond.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, time_limit == kNoTimeLimit ? 0L : curl_limit_ms(time_limit));

  // A body goes out with any method (a GET with a body included); libcurl's POST
  // machinery carries it and the method name is set over it.
  if (request.method == HttpMethod::get && !request.body) {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (request.method == HttpMethod::post) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method_name(request.method).data());
  }
  if (request.body) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body->data());
    // The explicit size lets a body contain NUL bytes; without it libcurl would measure up to the
    // first one.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  } else if (request.method == HttpMethod::post) {
    // Without a size of 0, a POST with no body would make libcurl ask its read callback for data.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
  }

  for (const auto& [name, value] : request.headers) {
    // The list keeps its own copy of the text, so the temporary string may go.
    easy.headers = curl_slist_append(easy.headers, (name + ": " + value).c_str());
  }
  // libcurl would otherwise add its own defaults for bodies: no 100-continue round
  // trip and no form content type.
  easy.headers = curl_slist_append(easy.headers, "Expect:");
  // A name with nothing after its colon tells libcurl to leave that header out.
  if (!request.body) easy.headers = curl_slist_append(easy.headers, "Content-Type:");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);

  easy.stall_limit = request.stall_limit;
  if (request.stall_limit) {
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Exchange::progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &easy);
    // Progress calls are off by default; without this line the stall watch would not run.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  }
}

// Runs the exchange on the calling thread and returns when it is over. The callbacks write
// straight into the response, so it and the sink must stay in place until the transfer returns.
Result<HttpResponse> HttpClient::send(const HttpRequest& request) const {
  if (auto refused = invalid_header(request)) return fail(std::move(*refused));
  Exchange easy;
  if (easy.handle == nullptr) return fail("libcurl could not create a request");
  CURL* h = easy.handle;
  HttpResponse response;
  prepare(easy, request);

  BodySink sink{response.body, shared_->config.max_answer_bytes};
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &append_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &read_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &response.content_type);

  const CURLcode code = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (code != CURLE_OK) {
    // A status of 0 means no answer arrived, which is a failure. If the connection drops after a
    // 200, the caller gets that 200 with body_complete false.
    if (status <= 0) return fail(easy.failure_text(code));
    response.body_complete = false;
  }
  if (sink.too_large) {
    response.body_complete = false;
    response.body_too_large = true;
    // Swapping with an empty string releases the memory, which clear() need not do.
    std::string().swap(response.body);
  }
  response.status = static_cast<std::uint16_t>(status);
  return response;
}

namespace {

// How long the transfer loop sleeps at most before it looks at the cancel flag again.
constexpr int kCancelPollMs = 20;

// State for one streamed transfer: the two flags record why the write callback ended it, as
// libcurl reports the same write error for both.
struct PieceSink {
  CURL* handle;
  const BodyPieceHandler& on_piece;
  const std::atomic<bool>* cancel;
  AnswerHead head;
  bool stopped = false;
  bool cancelled = false;
};

std::size_t hand_over_piece(char* data, std::size_t size, std::size_t count, void* target) {
  auto& sink = *static_cast<PieceSink*>(target);
  // Checked before the handler runs, so a piece that arrives after the flag is set is not handed
  // over.
  if (sink.cancel != nullptr && sink.cancel->load()) {
    sink.cancelled = true;
    return 0;
  }
  long status = 0;
  curl_easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status);
  sink.head.status = static_cast<std::uint16_t>(status);
  const std::size_t bytes = size * count;
  if (!sink.on_piece(sink.head, std::string_view(data, bytes))) {
    sink.stopped = true;
    return 0;
  }
  return bytes;
}

// Used only when no status arrived. A stall ends through the progress callback with a code of its
// own and so does not count as unreachable.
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

// The easy handle must leave the multi handle before either is cleaned up; `added` is set only
// after adding has worked.
struct MultiHandle {
  CURLM* handle = curl_multi_init();
  CURL* added = nullptr;
  ~MultiHandle() {
    if (added != nullptr) curl_multi_remove_handle(handle, added);
    if (handle != nullptr) curl_multi_cleanup(handle);
  }
};

}  // namespace

// Drives one transfer in a loop on the calling thread, and the piece handler runs on that thread
// too. A handler that takes long therefore delays both the transfer and the next look at the
// cancel flag.
Result<StreamedResponse, TransportFailure> HttpClient::stream(const HttpRequest& request,
                                                              const BodyPieceHandler& on_piece,
                                                              const std::atomic<bool>* cancel) const {
  using Failed = Failure<TransportFailure>;
  Exchange easy;  // declared first: the multi handle lets go of it before it is freed
  MultiHandle multi;
  if (auto refused = invalid_header(request)) return Failed{{std::move(*refused), false}};
  if (easy.handle == nullptr || multi.handle == nullptr) return Failed{{"libcurl could not create a request", false}};
  CURL* h = easy.handle;
  prepare(easy, request);

  PieceSink sink{h, on_piece, cancel, {}};
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &hand_over_piece);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &read_stream_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink.head);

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
      // Stands in for a result of the transfer itself, so that the checks after the loop treat
      // this as a failure.
      code = CURLE_OUT_OF_MEMORY;
      break;
    }
    // With one handle added, 0 running means the transfer is over. Its result comes only through
    // the message queue, so the queue is read before leaving.
    if (running == 0) {
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi.handle, &left)) {
        if (message->msg == CURLMSG_DONE) code = message->data.result;
      }
      break;
    }
    // Returns early when the socket has something to do, so the poll limit does not slow a flowing
    // answer.
    curl_multi_poll(multi.handle, nullptr, 0, kCancelPollMs, nullptr);
  }

  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  StreamedResponse response;
  response.status = static_cast<std::uint16_t>(status);
  // The flags are tested before the code: a callback that ends the transfer makes libcurl report a
  // write error, which would otherwise pass for a broken connection.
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

// Builds nothing yet, so configure can still change the stored configuration.
SharedHttpClient::SharedHttpClient(HttpClientConfig config, std::string failure_prefix)
    : config_(std::move(config)), failure_prefix_(std::move(failure_prefix)) {}

Result<const HttpClient*> SharedHttpClient::get() {
  std::lock_guard lock(mutex_);
  if (!built_) {
    // Marks the attempt, not its success: after a failure each later call gets the same stored
    // error and no new build is tried.
    built_ = true;
    auto built = HttpClient::build(config_);
    if (built) {
      client_ = std::move(built).value();
    } else {
      build_error_ = failure_prefix_ + built.error();
    }
  }
  if (!client_) return fail(build_error_);
  // The pointer stays owned by this object, and the client behind it is not replaced once built.
  return static_cast<const HttpClient*>(client_.get());
}

}  // namespace pelora
