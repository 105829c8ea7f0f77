// What the running system says about itself, for naming this computer to the backend.
// Only the facts: cleaning and the fallbacks belong to the account module.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelora {

struct SystemFacts {
  std::optional<std::string> computer_name;   // COMPUTERNAME, when set
  std::optional<std::string> host_name;       // the kernel's host name
  std::optional<std::string> os_pretty_name;  // PRETTY_NAME of os-release
  std::optional<std::string> kernel_release;  // uname's release, "6.1.0-18-amd64"
};

// Reads the environment, the host name, /etc/os-release (else /usr/lib/os-release)
// and uname. Never fails; what cannot be read stays none.
SystemFacts read_system_facts();

// PRETTY_NAME of an os-release file's text, with its shell-style quoting undone.
std::optional<std::string> os_release_pretty_name(std::string_view file_text);

}  // namespace pelora
