// The page bridge's invoke key: 16 random bytes written as 20 Z85 characters. Made once
// per process, known only to the bridge and the page's bridge script, never written
// anywhere.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/base/result.h"

namespace pelora {

inline constexpr std::size_t kInvokeKeyBytes = 16;
inline constexpr std::size_t kInvokeKeyLength = 20;
inline constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

// Z85 of ZeroMQ RFC 32: each big-endian group of four bytes becomes five base-85
// digits, most significant first. The length must be a multiple of four.
Result<std::string> z85_encode(std::span<const std::uint8_t> bytes);

// A fresh key from the operating system's random source.
Result<std::string> generate_invoke_key();

}  // namespace pelora
