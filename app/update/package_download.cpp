/*
 * Downloads an update package into a freshly made private folder and reports progress to the
 * caller's sink as JSON events. download_package prepares the folder, the HTTP client and the
 * file, then streams the answer through PackageWriter, which holds the size limit while bytes
 * arrive. The writer stops the exchange by returning false and keeps the reason, which
 * download_package reads afterwards. A failure on the way removes the folder with whatever was
 * written; success hands the folder to the caller.
 */
#include "app/update/package_download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>

#include "app/http/http_client.h"
#include "core/base/disk_full.h"

namespace pelora {
namespace {

constexpr std::string_view kPackageName = "solvane-pelora-update.deb";

// An empty result means the status has no phrase here, and download_status_failure then leaves the
// phrase out.
std::string_view reason_phrase(std::uint16_t status) {
  switch (status) {
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Entity";
    case 425:
      return "Too Early";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 507:
      return "Insufficient Storage";
    case 511:
      return "Network Authentication Required";
    default:
      return "";
  }
}

// A full disk is said alone, in the words the page shows for every full disk.
std::string system_error(std::string_view what) {
  if (is_no_space_error(errno)) return std::string(kDiskFullText);
  return std::string(what) + ": " + std::strerror(errno);
}

// Writes each piece of a 2xx answer to the package file as it arrives and reports it;
// any other answer's body is dropped unread.
class PackageWriter {
 public:
  // Borrows both the descriptor and the sink: download_package closes the descriptor, and the sink
  // must outlive the writer.
  PackageWriter(int fd, std::uint64_t limit, const DownloadEventSink& send) : fd_(fd), limit_(limit), send_(send) {}

  // False ends the exchange; `refusal()` then says why.
  bool operator()(const AnswerHead& head, std::string_view bytes) {
    // Returning true lets the exchange run to its end, so that download_package can report the
    // status itself.
    if (head.status < 200 || head.status > 299) return true;
    auto taken = piece(head, bytes);
    if (!taken) refusal_ = std::move(taken).error();
    return bool(taken);
  }

  const std::string& refusal() const { return refusal_; }

 private:
  Status piece(const AnswerHead& head, std::string_view bytes) {
    // The started event goes out once, with the first piece. A declared length above the limit is
    // refused before the event is sent or a byte written; an absent or unreadable length counts as
    // unknown, and the running check below still applies.
    if (!started_) {
      started_ = true;
      const auto declared = head.content_length ? read_content_length(*head.content_length) : std::nullopt;
      if (declared && *declared > limit_) return too_large();
      send_(download_started_event(declared));
    }
    // Subtracting cannot wrap, because written_ never passes limit_. With a limit of 100 and 60
    // written, a piece of 40 fits and one of 41 is refused whole.
    if (bytes.size() > limit_ - written_) return too_large();
    // Sent before the write, so a piece whose write fails has already been reported.
    send_(download_progress_event(bytes.size()));
    while (!bytes.empty()) {
      const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
      if (done < 0) {
        // Interrupted by a signal before any byte was taken, so the same bytes are tried again.
        if (errno == EINTR) continue;
        return fail(system_error("cannot write the update package"));
      }
      // write may take fewer bytes than offered; the loop goes on with the rest.
      bytes.remove_prefix(static_cast<std::size_t>(done));
      written_ += static_cast<std::uint64_t>(done);
    }
    return {};
  }

  Status too_large() const {
    return fail("The update package is larger than the limit of " + std::to_string(limit_) + " bytes");
  }

  int fd_;
  std::uint64_t limit_;
  const DownloadEventSink& send_;
  bool started_ = false;
  std::uint64_t written_ = 0;
  // Stays empty until a piece is refused.
  std::string refusal_;
};

}  // namespace

OrderedJson download_started_event(std::optional<std::uint64_t> content_length) {
  OrderedJson data;
  // An unknown length is sent as an explicit null, not left out.
  data["contentLength"] = content_length ? OrderedJson(*content_length) : OrderedJson(nullptr);
  OrderedJson event;
  event["event"] = "started";
  event["data"] = std::move(data);
  return event;
}

OrderedJson download_progress_event(std::uint64_t chunk_length) {
  OrderedJson data;
  // The size of this piece alone, not a running total; a receiver has to add them up.
  data["chunkLength"] = chunk_length;
  OrderedJson event;
  event["event"] = "progress";
  event["data"] = std::move(data);
  return event;
}

OrderedJson download_finished_event() {
  OrderedJson event;
  event["event"] = "finished";
  return event;
}

std::optional<std::uint64_t> read_content_length(std::string_view header) {
  // from_chars takes no plus sign, so one is removed here: "+42" reads as 42, while "++42" and a
  // lone "+" give nothing.
  if (!header.empty() && header.front() == '+') header.remove_prefix(1);
  if (header.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : header) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const auto [end, error] = std::from_chars(header.data(), header.data() + header.size(), value);
  // Digits alone can still overflow: 18446744073709551616 is one too many for 64 bits and gives
  // nothing.
  if (error != std::errc() || end != header.data() + header.size()) return std::nullopt;
  return value;
}

std::string download_status_failure(std::uint16_t status) {
  std::string text = "Download request failed with status: " + std::to_string(status);
  // 404 ends in "status: 404 Not Found"; 418 has no phrase and ends in "status: 418", without a
  // trailing space.
  if (const auto reason = reason_phrase(status); !reason.empty()) text += " " + std::string(reason);
  return text;
}

Result<PrivateFolder> PrivateFolder::create(const std::filesystem::path& parent) {
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (error) return fail("cannot create " + parent.string() + ": " + error.message());
  // mkdtemp makes the folder with mode 0700 and a name nobody could have guessed.
  std::string pattern = (parent / "download-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so afterwards pattern holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) return fail(system_error("cannot create a folder in " + parent.string()));
  return PrivateFolder(std::filesystem::path(pattern));
}

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  // The error_code form does not throw on a failed removal, and a destructor has nowhere to report
  // one.
  std::filesystem::remove_all(path_, ignored);
}

Result<DownloadedPackage> download_package(const UpdaterSettings& settings, const std::string& url,
                                           const DownloadEventSink& send) {
  // Made first and held as a local, so each failure return below also deletes the folder.
  auto folder = PrivateFolder::create(settings.download_root);
  if (!folder) return fail(folder.error());
  const std::filesystem::path file = folder->path() / kPackageName;

  HttpClientConfig config;
  config.protocols = settings.protocols;
  config.extra_ca_file = settings.extra_ca_file;
  auto client = HttpClient::build(std::move(config));
  if (!client) return fail(client.error());

  // O_EXCL insists on creating the file anew, and O_CLOEXEC keeps the descriptor out of programs
  // this process starts.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fail(system_error("cannot create the update package file"));
  PackageWriter writer(fd, settings.max_package_bytes, send);

  HttpRequest request;
  request.url = url;
  request.headers = {{"Accept", "application/octet-stream"}};
  request.time_limit = kNoTimeLimit;  // a slow download is fine; a stalled one is not
  request.stall_limit = settings.stall_limit;
  // std::ref passes this very writer instead of a copy, so the refusal read below is the one set
  // during the exchange.
  auto sent = (*client)->stream(request, std::ref(writer));
  // Closed before any result is looked at, so no return below leaks the descriptor. The outcome is
  // kept because close can report a late write error.
  const bool closed = ::close(fd) == 0;
  if (!sent) return fail(std::move(sent.error().text));
  const bool success = sent->status >= 200 && sent->status <= 299;
  // The writer's own refusal comes first. A broken exchange is reported as such only for a 2xx
  // answer; otherwise the status explains more.
  if (sent->end == StreamEnd::stopped) return fail(writer.refusal());
  if (sent->end == StreamEnd::broken && success) return fail(sent->failure);
  if (!success) return fail(download_status_failure(sent->status));
  if (!closed) return fail(system_error("cannot write the update package"));
  // Sent only once the whole body is written and the file has closed without error.
  send(download_finished_event());
  // Moving the folder out passes on the duty to delete it; the file lasts only as long as that
  // folder object.
  return DownloadedPackage{std::move(*folder), file};
}

}  // namespace pelora
