// The operating system's random source: the kernel's CSPRNG, never a seeded generator.
#pragma once

#include <cstdint>
#include <span>

#include "core/base/result.h"

namespace pelora::platform {

// Fills `out` completely from getrandom(2); fails with the system's error text.
Status fill_random(std::span<std::uint8_t> out);

}  // namespace pelora::platform
