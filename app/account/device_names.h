// How this computer names itself to the backend at sign-in, and how the names of the
// devices the backend signed out are read back for the page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lib/ui_language.h"
#include "core/base/json_text.h"
#include "platform/device_info.h"

namespace pelora {

struct DeviceInfo {
  std::string name;  // sent as deviceName / device_name
  std::string os;    // sent as device_os
};

// Computed once per run, on first use; later calls return the same value.
const DeviceInfo& device_info();

// The same from given facts: COMPUTERNAME, else the host name, else "Pelora Desktop";
// the os-release name, else "Linux" and the kernel's version, else "Linux".
DeviceInfo device_info_from(const SystemFacts& facts);

// Control characters out, white space trimmed, at most 100 characters; none if empty.
std::optional<std::string> clean_device_text(std::string_view text);

// The first token of `output` (split at white space, "[" and "]") that is digits and
// dots with at least two non-empty parts, as its first three non-empty parts.
std::optional<std::string> version_from_output(std::string_view output);

std::vector<std::string> signed_out_device_names(const Json& answer, UiLanguage language);

}  // namespace pelora
