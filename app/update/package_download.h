// Downloading an update package into a private folder, with the progress the page sees.
//
// The body is written to a file as it arrives, never collected in memory: a folder of
// its own (mode 0700, made with mkdtemp) holds one file (mode 0600, created anew), so
// no other user can read or swap the package between its verification and the
// installer. A package larger than the size cap is refused while it downloads, and a
// download that receives nothing for the stall limit ends as a connection failure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/update/updater.h"
#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

// The DownloadEvent messages, compact JSON in this key order:
//   {"event":"started","data":{"contentLength":N or null}}  once, with the first piece
//   {"event":"progress","data":{"chunkLength":n}}           for every piece
//   {"event":"finished"}                                     when the body has ended
OrderedJson download_started_event(std::optional<std::uint64_t> content_length);
OrderedJson download_progress_event(std::uint64_t chunk_length);
OrderedJson download_finished_event();

// A Content-Length header read as an unsigned 64-bit decimal number, a leading "+"
// allowed; none for anything else.
std::optional<std::uint64_t> read_content_length(std::string_view header);

// "Download request failed with status: 404 Not Found"
std::string download_status_failure(std::uint16_t status);

// A private folder that is removed with its contents when the object goes.
class PrivateFolder {
 public:
  static Result<PrivateFolder> create(const std::filesystem::path& parent);
  PrivateFolder(PrivateFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  PrivateFolder& operator=(PrivateFolder&&) = delete;
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit PrivateFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

struct DownloadedPackage {
  PrivateFolder folder;
  std::filesystem::path file;
};

using DownloadEventSink = std::function<void(const OrderedJson& event)>;

// Requests `url` (Accept "application/octet-stream", no overall time limit) into a new
// private folder under settings.download_root, sending the events as pieces arrive.
// Any failure removes what was downloaded.
Result<DownloadedPackage> download_package(const UpdaterSettings& settings, const std::string& url,
                                           const DownloadEventSink& send);

}  // namespace pelora
