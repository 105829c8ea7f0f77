/*
 * Builds the update address from the settings, fetches the release document and decides whether it
 * offers an update. check_for_update runs the whole path: update_address fills the template, one
 * HTTP request is sent, and read_release_document judges the parsed body, with package_entry
 * choosing where the package is described. Three outcomes are kept apart: a failure, an empty
 * optional for nothing newer, and a filled PendingUpdate. No state is kept between calls, and the
 * signature is only carried along, not verified here.
 */
#include "app/update/release_check.h"

#include <curl/curl.h>

#include <memory>

#include "app/http/http_client.h"
#include "core/update/semantic_version.h"

namespace pelora {
namespace {

// Frees the libcurl URL handle on every return path. curl_url() gives null when it cannot
// allocate, so users test `handle` first; the cleanup accepts null.
struct UrlHandle {
  CURLU* handle = curl_url();
  ~UrlHandle() { curl_url_cleanup(handle); }
};

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a value that itself contains `from` is not
  // expanded again and the loop ends.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// A member that must be a text; none when it is absent or of another kind.
std::optional<std::string> text_member(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The object that holds this platform's "url" and "signature".
const Json& package_entry(const Json& document, const UpdaterSettings& settings) {
  // The result refers into `document`, which must outlive it.
  const auto found = document.find("platforms");
  if (found == document.end() || !found->is_object()) return document;
  const Json& platforms = *found;
  for (bool with_bundle : {true, false}) {
    const auto entry = platforms.find(platform_key(settings, with_bundle));
    // The first object found wins, even without a "url": read_release_document then fails instead
    // of trying the next key or the top level.
    if (entry != platforms.end() && entry->is_object()) return *entry;
  }
  return document;
}

}  // namespace

std::string update_address_template(std::string_view base_address, std::string_view channel) {
  return std::string(base_address) +
         "/api/desktop/updates/{{target}}/{{arch}}/{{current_version}}?bundle_type={{bundle_type}}&channel=" +
         std::string(channel);
}

Result<std::string> update_address(const UpdaterSettings& settings) {
  const std::string text = update_address_template(settings.base_address, settings.channel);
  UrlHandle url;
  if (url.handle == nullptr) return fail("libcurl could not parse an address");
  // The address is parsed while the placeholders are still in it, so a bad base address is
  // reported before any value is filled in.
  const CURLUcode parsed = curl_url_set(url.handle, CURLUPART_URL, text.c_str(), 0);
  if (parsed != CURLUE_OK) return fail("Địa chỉ cập nhật không hợp lệ: " + std::string(curl_url_strerror(parsed)));
  char* normalized = nullptr;
  if (curl_url_get(url.handle, CURLUPART_URL, &normalized, 0) != CURLUE_OK) {
    return fail("Địa chỉ cập nhật không hợp lệ: " + text);
  }
  // libcurl allocated this text for the caller: it is copied first, then released with curl_free.
  std::string address = normalized;
  curl_free(normalized);
  const std::pair<std::string_view, const std::string&> fills[] = {
      {"target", settings.target},
      {"arch", settings.arch},
      {"current_version", settings.current_version},
      {"bundle_type", settings.bundle_type},
  };
  for (const auto& [name, value] : fills) {
    replace_all(address, "{{" + std::string(name) + "}}", value);
    // Normalizing may have percent-encoded the braces, so both spellings are replaced: "{{arch}}"
    // and "%7B%7Barch%7D%7D" each become "x86_64".
    replace_all(address, "%7B%7B" + std::string(name) + "%7D%7D", value);
  }
  return address;
}

std::string platform_key(const UpdaterSettings& settings, bool with_bundle) {
  std::string key = settings.target + "-" + settings.arch;
  if (with_bundle) key += "-" + settings.bundle_type;
  return key;
}

Result<std::optional<PendingUpdate>> read_release_document(const Json& document, const UpdaterSettings& settings) {
  if (!document.is_object()) return fail(std::string(kInvalidReleaseDocument));
  const auto offered_text = text_member(document, "version");
  // A missing version, one that is not a text and one that does not parse all end in the same
  // failure below.
  const auto offered = offered_text ? parse_semantic_version(*offered_text) : std::nullopt;
  if (!offered) return fail(std::string(kInvalidReleaseDocument));
  const auto running = parse_semantic_version(settings.current_version);
  if (!running) return fail("the running version " + settings.current_version + " is not a semantic version");
  // Decided before the package entry is read, so a document for the same or an older version is no
  // failure even without "url" or "signature". Running 0.5.0, an offered 0.5.0 or 0.5.0-beta gives
  // none; 0.5.1 goes on.
  if (compare_versions(*offered, *running) != std::strong_ordering::greater) return std::optional<PendingUpdate>{};

  const Json& entry = package_entry(document, settings);
  auto url = text_member(entry, "url");
  if (!url) return fail("the `url` field was not set on the updater response");
  auto signature = text_member(entry, "signature");
  if (!signature) return fail("the `signature` field was not set on the updater response");

  PendingUpdate update;
  update.current_version = settings.current_version;
  update.version = *offered_text;
  update.notes = text_member(document, "notes");
  // Kept whole because update_info_json later reads "pub_date" and "force_update" from it.
  update.document = document;
  update.url = std::move(*url);
  update.signature = std::move(*signature);
  return std::optional<PendingUpdate>(std::move(update));
}

Result<std::optional<PendingUpdate>> check_for_update(const UpdaterSettings& settings) {
  auto address = update_address(settings);
  if (!address) return fail(address.error());

  HttpClientConfig config;
  config.protocols = settings.protocols;
  config.extra_ca_file = settings.extra_ca_file;
  auto client = HttpClient::build(std::move(config));
  if (!client) return fail(client.error());

  HttpRequest request;
  request.url = std::move(*address);
  request.headers = {{"Accept", "application/json"}};
  request.time_limit = settings.check_limit;
  auto response = (*client)->send(request);
  if (!response) return fail(response.error());
  // Must come before the range test: 204 lies within 200 to 299 but has no body to parse.
  if (response->status == 204) return std::optional<PendingUpdate>{};
  if (response->status < 200 || response->status > 299 || !response->body_complete) {
    return fail(std::string(kInvalidReleaseDocument));
  }
  const Json document = parse_json_text(response->body);
  // A syntax error shows up as a discarded value, which must be caught before the document is
  // judged.
  if (document.is_discarded()) return fail(std::string(kInvalidReleaseDocument));
  return read_release_document(document, settings);
}

}  // namespace pelora
