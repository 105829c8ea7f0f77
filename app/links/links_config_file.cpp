#include "app/links/links_config_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/links/links_config_json.h"
#include "core/base/owned_fd.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr const char* kSaveFailed = "Không lưu được cấu hình: ";

std::string system_text(int error) { return std::generic_category().message(error); }

struct FileText {
  std::string text;
  int error = 0;  // errno of the failure, 0 when read
  bool too_large = false;
};

// Reads until the end or until more than `limit` bytes have come: a file that size holds no
// configuration a person wrote, and reading on would only fill the memory.
FileText read_file_text(const std::filesystem::path& file, std::size_t limit) {
  OwnedFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return {{}, errno};
  FileText out;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {{}, errno};
    if (n == 0) return out;
    out.text.append(buffer, static_cast<std::size_t>(n));
    if (out.text.size() > limit) return {{}, 0, true};
  }
}

Status write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(system_text(errno));
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Status copy_all(int from, int to) {
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(system_text(errno));
    if (n == 0) return {};
    if (auto written = write_all(to, std::string_view(buffer, static_cast<std::size_t>(n))); !written) return written;
  }
}

// A rename is only durable once the folder holding the new name is on disk too.
void flush_folder(const std::filesystem::path& folder) {
  OwnedFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) (void)::fsync(fd.get());
}

}  // namespace

LoadedLinksConfig load_links_config(const std::filesystem::path& file,
                                    const std::function<void(std::string_view line)>& report) {
  auto fall_back = [&](const std::string& message) {
    if (report) report("AIS links: " + message);
    return LoadedLinksConfig{default_links_config(), true};
  };
  const std::string shown = file.string();
  const FileText read = read_file_text(file, kMaxLinksConfigBytes);
  if (read.error == ENOENT) return {default_links_config(), false};
  if (read.error != 0) return fall_back("Không đọc được " + shown + ": " + system_text(read.error));
  if (read.too_large) {
    return fall_back("Tệp cấu hình " + shown + " bị hỏng: tệp lớn hơn " + std::to_string(kMaxLinksConfigBytes) +
                     " byte");
  }
  if (!is_valid_utf8(read.text)) {
    return fall_back("Không đọc được " + shown + ": nội dung không phải văn bản UTF-8 hợp lệ");
  }

  auto config = links_config_from_text(read.text);
  if (!config) return fall_back("Tệp cấu hình " + shown + " bị hỏng: " + config.error());
  auto normalized = normalize_links_config(std::move(config).value());
  if (!normalized) return fall_back(shown + ": " + normalized.error());
  return {std::move(normalized).value(), false};
}

std::filesystem::path links_config_temp_path(const std::filesystem::path& file) {
  auto temp = file;
  return temp.replace_extension("json.tmp");
}

Result<std::optional<std::filesystem::path>> keep_links_config_aside(const std::filesystem::path& file) {
  OwnedFd source(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!source && errno == ENOENT) return std::optional<std::filesystem::path>{};
  if (!source) return fail(system_text(errno));
  for (int n = 1; n < 1000; ++n) {
    auto aside = file;
    aside += n == 1 ? std::string(".bad") : ".bad." + std::to_string(n);
    OwnedFd fd(::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd && errno == EEXIST) continue;
    if (!fd) return fail(system_text(errno));
    // Copied piece by piece: the file kept may be one too large to have been read at the start.
    if (auto copied = copy_all(source.get(), fd.get()); !copied) return fail(copied.error());
    if (::fsync(fd.get()) != 0) return fail(system_text(errno));
    return std::optional<std::filesystem::path>(aside);
  }
  return fail("too many kept copies of " + file.string());
}

Status write_links_config_file(const std::filesystem::path& file, std::string_view text) {
  const auto folder = file.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(ec.message());
  }
  const auto temp = links_config_temp_path(file);
  {
    OwnedFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd) return fail(kSaveFailed + system_text(errno));
    if (auto written = write_all(fd.get(), text); !written) return fail(kSaveFailed + written.error());
    // Without this a power cut after the rename can leave an empty file in its place.
    if (::fsync(fd.get()) != 0) return fail(kSaveFailed + system_text(errno));
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail(kSaveFailed + system_text(errno));
  flush_folder(folder);
  return {};
}

}  // namespace pelora
