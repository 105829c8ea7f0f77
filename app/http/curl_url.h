// One parsed address in libcurl's own URL parser, kept as a handle so that the address
// a caller checks is the very address libcurl connects to: checking a text with one
// parser and sending it with another would let the two disagree about the host.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.h"

struct Curl_URL;

namespace pelora {

class CurlUrl {
 public:
  enum class Part { scheme, user, password, options, host, port, path, query, fragment, whole };

  // An absolute address with any scheme; fails with libcurl's reason.
  static Result<CurlUrl> parse(std::string_view text);

  CurlUrl(CurlUrl&&) noexcept;
  CurlUrl& operator=(CurlUrl&&) noexcept;
  ~CurlUrl();

  // The part as libcurl reads it (the host percent-decoded); none when absent.
  std::optional<std::string> get(Part part) const;
  // Replaces a part (none removes it); false when libcurl refuses the value.
  bool set(Part part, const std::optional<std::string>& value);

  Curl_URL* handle() const { return handle_; }

 private:
  explicit CurlUrl(Curl_URL* handle) : handle_(handle) {}
  Curl_URL* handle_ = nullptr;
};

}  // namespace pelora
