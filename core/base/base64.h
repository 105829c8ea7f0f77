// Standard base64 (RFC 4648 alphabet, "=" padding), for bytes that travel in JSON text.
#pragma once

#include <string>
#include <string_view>

namespace pelora {

std::string encode_base64(std::string_view bytes);

}  // namespace pelora
