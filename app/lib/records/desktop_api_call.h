// The `call` argument of desktop_api: one request the page sends to the maker's other
// services through the general proxy.
#pragma once

#include <optional>
#include <string>

#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

struct DesktopApiCall {
  std::string url;
  std::string method;
  std::optional<Json> body;          // a JSON null counts as no body
  std::optional<std::string> token;  // bearer token to send; never logged
  std::optional<std::string> accept_language;
};

Result<DesktopApiCall> read_desktop_api_call(const Json& value);

}  // namespace pelora
