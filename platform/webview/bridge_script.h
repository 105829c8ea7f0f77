// The bridge script injected into the application's page.
#pragma once

#include <string>
#include <string_view>

namespace pelora::platform {

// The shim with this run's key and the OS name written in as string literals.
std::string bridge_script(std::string_view invoke_key, std::string_view os_name);

}  // namespace pelora::platform
