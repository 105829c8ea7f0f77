/*
 * Runs each HTTP request as one blocking libcurl exchange and sorts its outcome into an answer or
 * a failure text. Building a client prepares the certificates and the share handle; both ways of
 * sending then set up a sink for the body and hand over to one common routine, which sets the
 * options, runs the transfer and leaves code, status and error text in the exchange record. During
 * the transfer libcurl calls back into that record and the sink, so both live on the caller's
 * stack until it ends. Whether a status arrived decides how a broken transfer is reported.
 */
#include "app/account/http_client.h"

#include <curl/curl.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

namespace pelora {
namespace {

// libcurl's global set-up is not thread-safe; every client passes through here first.
bool curl_ready() {
  // A static local is initialised once even with concurrent callers; a failed set-up is remembered
  // as well and not tried again.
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

// Collects an answer in the caller's string, which must outlive the transfer.
struct BodySink {
  std::string& body;
  std::size_t limit;
  bool too_large = false;
};

// Returning less than it was given makes libcurl end the exchange with a write error.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto& sink = *static_cast<BodySink*>(target);
  const std::size_t bytes = size * count;
  // The body never grows past the limit, so the subtraction cannot wrap, while adding the two
  // sizes first could overflow.
  if (bytes > sink.limit - sink.body.size()) {
    sink.too_large = true;
    return 0;
  }
  sink.body.append(data, bytes);
  return bytes;
}

// Owns what one request needs from libcurl. The header list is not copied by libcurl, so it has to
// stay alive until the transfer is over; the destructor frees both on each way out.
struct EasyHandle {
  CURL* handle = curl_easy_init();
  curl_slist* headers = nullptr;
  ~EasyHandle() {
    curl_slist_free_all(headers);
    if (handle != nullptr) curl_easy_cleanup(handle);
  }
};

}  // namespace

// The share handle keeps a raw pointer to this object for its lock callbacks, so it lives on the
// heap and its address stays the same while the owning pointer moves.
struct HttpClient::Shared {
  HttpClientConfig config;
  std::string ca_bundle;  // system authorities plus the extra file; empty: libcurl's own
  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  ~Shared() {
    // Clean-up calls the lock callbacks once more; the mutexes are still there, since members are
    // destroyed after this body.
    if (share != nullptr) curl_share_cleanup(share);
  }

  // One mutex for each kind of shared data. The requested access is ignored, so readers exclude
  // each other too.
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
// Defined here because the header only declares Shared, and deleting it needs the full type.
HttpClient::~HttpClient() = default;

Result<std::unique_ptr<HttpClient>> HttpClient::build(HttpClientConfig config) {
  if (!curl_ready()) return fail("libcurl could not be initialised");
  auto shared = std::make_unique<Shared>();
  if (config.extra_ca_file) {
    auto extra = read_file(*config.extra_ca_file);
    if (!extra) return fail("cannot read the CA file " + *config.extra_ca_file);
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info != nullptr && info->cainfo != nullptr) {
      // The bundle will take the place of libcurl's default CA file, so that file's content is put
      // in front of the extra one. The line break keeps the last PEM line of one from running into
      // the first of the other.
      if (auto system = read_file(info->cainfo)) shared->ca_bundle = *system + "\n";
    }
    shared->ca_bundle += *extra;
  }
  // The config is moved only now, since the steps above still read the CA path from it.
  shared->config = std::move(config);
  shared->share = curl_share_init();
  if (shared->share == nullptr) return fail("libcurl share handle");
  curl_share_setopt(shared->share, CURLSHOPT_LOCKFUNC, &Shared::lock);
  curl_share_setopt(shared->share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
  curl_share_setopt(shared->share, CURLSHOPT_USERDATA, shared.get());
  for (auto data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
    if (curl_share_setopt(shared->share, CURLSHOPT_SHARE, data) != CURLSHE_OK) return fail("libcurl share handle");
  }
  // The constructor is private, which make_unique cannot reach.
  return std::unique_ptr<HttpClient>(new HttpClient(std::move(shared)));
}

// What one exchange carries between libcurl's callbacks and the caller.
struct HttpClient::Exchange {
  curl_write_callback write = nullptr;
  void* write_data = nullptr;
  AnswerHead head;
  std::optional<std::chrono::milliseconds> stall_limit;
  // Starts at construction, so time spent connecting counts towards a stall as well.
  std::chrono::steady_clock::time_point last_arrival = std::chrono::steady_clock::now();
  curl_off_t received = 0;
  bool stalled = false;
  CURLcode code = CURLE_OK;
  long status = 0;
  char error_text[CURL_ERROR_SIZE] = {};

  // libcurl's own text, or the stall in its place (libcurl only saw a callback abort).
  std::string failure() const {
    // Only the progress callback sets the stall flag, and only when a limit exists, so the
    // dereference holds.
    if (stalled) return "Connection stalled: nothing received for " + duration_text(*stall_limit);
    return error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code);
  }

  static std::string duration_text(std::chrono::milliseconds limit) {
    if (limit.count() == 1000) return "1 second";
    // 30000 gives "30 seconds", while 1500 does not divide evenly and gives "1500 milliseconds".
    if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " seconds";
    return std::to_string(limit.count()) + " milliseconds";
  }

  // Every header line: a status line starts a new head (an interim answer's is dropped).
  static std::size_t header_line(char* data, std::size_t size, std::size_t count, void* target) {
    auto& exchange = *static_cast<Exchange*>(target);
    const std::size_t bytes = size * count;
    exchange.last_arrival = std::chrono::steady_clock::now();
    // libcurl passes the line without a terminating zero, so it is read strictly by its length.
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      // "HTTP/1.1 200 OK": the code follows the first space.
      const std::size_t space = line.find(' ');
      unsigned status = 0;
      if (space != std::string_view::npos) {
        std::from_chars(line.data() + space + 1, line.data() + line.size(), status);
      }
      // Replacing the whole head also clears a length noted for an interim answer.
      exchange.head = AnswerHead{static_cast<std::uint16_t>(status), std::nullopt};
    } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      std::string name(line.substr(0, colon));
      // Header names are case-insensitive, and HTTP/2 sends them in lower case.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name == "content-length") {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        exchange.head.content_length = std::string(value);
      }
    }
    return bytes;
  }

  // Called by libcurl at least about once a second, also while nothing arrives.
  static int progress(void* target, curl_off_t, curl_off_t now_received, curl_off_t, curl_off_t) {
    auto& exchange = *static_cast<Exchange*>(target);
    const auto now = std::chrono::steady_clock::now();
    // Only received bytes restart the clock; the upload counters are ignored.
    if (now_received != exchange.received) {
      exchange.received = now_received;
      exchange.last_arrival = now;
    }
    if (exchange.stall_limit && now - exchange.last_arrival >= *exchange.stall_limit) {
      exchange.stalled = true;
      // A non-zero return makes libcurl abort the transfer.
      return 1;
    }
    return 0;
  }
};

void HttpClient::perform(const HttpRequest& request, Exchange& exchange) const {
  const HttpClientConfig& config = shared_->config;
  EasyHandle easy;
  if (easy.handle == nullptr) {
    exchange.code = CURLE_OUT_OF_MEMORY;
    std::snprintf(exchange.error_text, sizeof exchange.error_text, "libcurl could not create a request");
    return;
  }
  CURL* h = easy.handle;

  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_SHARE, shared_->share);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for timeouts
  // The buffer belongs to the exchange, so its text can still be read after the easy handle is
  // gone.
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, exchange.error_text);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, config.protocols.c_str());
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, config.protocols.c_str());
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!shared_->ca_bundle.empty()) {
    // NOCOPY leaves the certificates in the shared string, which outlives this handle; the small
    // blob struct itself is copied.
    curl_blob blob{shared_->ca_bundle.data(), shared_->ca_bundle.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
  }
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config.connect_timeout.count()));
  // libcurl takes zero as no limit, which is how a request's zero time limit works.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(request.time_limit.value_or(config.request_timeout).count()));

  switch (request.method) {
    case HttpMethod::get:
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
      break;
    case HttpMethod::post:
      curl_easy_setopt(h, CURLOPT_POST, 1L);
      break;
    default:
      // libcurl copies this string, so the temporary may go. Only the verb is replaced; the body
      // options below decide the rest.
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, std::string(method_name(request.method)).c_str());
      break;
  }
  if (request.body) {
    // The body is not copied and must stay unchanged until the transfer ends. The explicit size
    // lets it contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  } else if (request.method == HttpMethod::post) {
    // A POST without data would otherwise have libcurl ask its read callback for a body; size zero
    // sends an empty one.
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

  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, exchange.write);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, exchange.write_data);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Exchange::header_line);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
  exchange.stall_limit = request.stall_limit;
  if (request.stall_limit) {
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Exchange::progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &exchange);
    // Progress calls are off by default, and without this line the stall limit would have no
    // effect.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  }

  exchange.code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &exchange.status);
  // The header callback filled in the status early for the body callback; libcurl's final value
  // now replaces it, zero when no answer came.
  exchange.head.status = static_cast<std::uint16_t>(exchange.status);
}

Result<HttpResponse> HttpClient::send(const HttpRequest& request) const {
  HttpResponse response;
  BodySink sink{response.body, shared_->config.max_answer_bytes};
  Exchange exchange;
  exchange.write = &append_body;
  exchange.write_data = &sink;
  perform(request, exchange);
  if (exchange.code != CURLE_OK) {
    // Once a status has arrived, a broken transfer is still an answer, only marked incomplete;
    // what came of the body stays in it.
    if (exchange.status <= 0) return fail(exchange.failure());
    response.body_complete = false;
  }
  if (sink.too_large) {
    response.body_complete = false;
    // Swapping with an empty string releases the memory, where clear() could keep the large
    // buffer.
    std::string().swap(response.body);
  }
  response.status = exchange.head.status;
  return response;
}

namespace {

// Points at the live head of the exchange, so the status is known by the time the first piece
// arrives.
struct StreamSink {
  const AnswerHead* head;
  BodyReader* reader;
  std::optional<std::string> refusal;
};

std::size_t pass_piece(char* data, std::size_t size, std::size_t count, void* target) {
  auto& sink = *static_cast<StreamSink*>(target);
  const std::size_t bytes = size * count;
  // Only a success's body is the payload; any other answer's body is dropped unread.
  if (sink.head->status < 200 || sink.head->status > 299) return bytes;
  auto taken = sink.reader->piece(*sink.head, std::string_view(data, bytes));
  if (taken) return bytes;
  // Kept here because libcurl will report no more than a write error for the zero returned next.
  sink.refusal = std::move(taken).error();
  return 0;
}

}  // namespace

Result<AnswerHead> HttpClient::stream(const HttpRequest& request, BodyReader& reader) const {
  Exchange exchange;
  StreamSink sink{&exchange.head, &reader, std::nullopt};
  exchange.write = &pass_piece;
  exchange.write_data = &sink;
  perform(request, exchange);
  // Checked before the libcurl code, so that the reader's own reason is reported.
  if (sink.refusal) return fail(std::move(*sink.refusal));
  if (exchange.code != CURLE_OK) {
    const bool success = exchange.head.status >= 200 && exchange.head.status <= 299;
    // A 404 whose body breaks off still returns its head, since that body is dropped anyway; a 200
    // cut short fails, because the reader has only part of the payload.
    if (exchange.status <= 0 || success) return fail(exchange.failure());
  }
  return exchange.head;
}

}  // namespace pelora
