/*
 * Owns one libcurl URL handle per parsed address: parse creates it, and later reads and changes go
 * to that same handle, so a changed part is what a request using the handle sees. A moved-from
 * object holds null, which cleanup skips.
 */
#include "app/http/curl_url.h"

#include <curl/curl.h>

#include <utility>

namespace pelora {
namespace {

CURLUPart curl_part(CurlUrl::Part part) {
  switch (part) {
    case CurlUrl::Part::scheme:
      return CURLUPART_SCHEME;
    case CurlUrl::Part::user:
      return CURLUPART_USER;
    case CurlUrl::Part::password:
      return CURLUPART_PASSWORD;
    case CurlUrl::Part::options:
      return CURLUPART_OPTIONS;
    case CurlUrl::Part::host:
      return CURLUPART_HOST;
    case CurlUrl::Part::port:
      return CURLUPART_PORT;
    case CurlUrl::Part::path:
      return CURLUPART_PATH;
    case CurlUrl::Part::query:
      return CURLUPART_QUERY;
    case CurlUrl::Part::fragment:
      return CURLUPART_FRAGMENT;
    case CurlUrl::Part::whole:
      break;
  }
  return CURLUPART_URL;
}

}  // namespace

Result<CurlUrl> CurlUrl::parse(std::string_view text) {
  CURLU* handle = curl_url();
  if (handle == nullptr) return fail("out of memory");
  // The object owns the handle from here, so the failing returns below free it.
  CurlUrl url(handle);
  const std::string copy(text);  // libcurl reads up to a NUL
  if (copy.find('\0') != std::string::npos) return fail("NUL in the address");
  const CURLUcode code = curl_url_set(handle, CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (code != CURLUE_OK) return fail(curl_url_strerror(code));
  return url;
}

CurlUrl::CurlUrl(CurlUrl&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

CurlUrl& CurlUrl::operator=(CurlUrl&& other) noexcept {
  if (this != &other) {
    // The old handle is freed before the new one is taken; the self check keeps a self-move from
    // freeing the handle it still needs.
    if (handle_ != nullptr) curl_url_cleanup(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

CurlUrl::~CurlUrl() {
  if (handle_ != nullptr) curl_url_cleanup(handle_);
}

std::optional<std::string> CurlUrl::get(Part part) const {
  char* text = nullptr;
  if (curl_url_get(handle_, curl_part(part), &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string out(text);
  // The text is libcurl's allocation, released once copied.
  curl_free(text);
  return out;
}

bool CurlUrl::set(Part part, const std::optional<std::string>& value) {
  return curl_url_set(handle_, curl_part(part), value ? value->c_str() : nullptr, 0) == CURLUE_OK;
}

}  // namespace pelora
