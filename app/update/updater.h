// The updater: where releases are looked up, the key they must be signed with, and the
// installer and restarter that a verified package is handed to.
//
// The update base address and the public key are deployment values, set when the
// application is built (PELORA_UPDATE_BASE_URL, PELORA_UPDATER_PUBKEY). The backend
// override PELORA_BACKEND_URL never applies here. Tests build an Updater of their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/package_installer.h"

namespace pelora {

struct UpdaterSettings {
  std::string base_address;  // an https origin, without a trailing slash
  // Base64 of a minisign public-key file (comment line and key line).
  std::string public_key;
  std::string current_version;
  std::string channel = "stable";
  // The placeholders of the update address.
  std::string target = "linux";
  std::string arch;  // as uname names machines: "x86_64", "aarch64"
  std::string bundle_type = "deb";

  // libcurl's protocol list for the check and the download; tests allow "http".
  std::string protocols = "https";
  std::optional<std::string> extra_ca_file;
  // The release-information request must be complete within this.
  std::chrono::milliseconds check_limit{20000};
  // The package download has no overall limit, but ends as a connection failure once
  // nothing at all has arrived for this long.
  std::chrono::milliseconds stall_limit{60000};
  // A larger package is refused while it downloads.
  std::uint64_t max_package_bytes = std::uint64_t{1} << 30;
  // A private folder is made under here for each download and removed afterwards.
  std::filesystem::path download_root;
};

struct Updater {
  UpdaterSettings settings;
  std::shared_ptr<platform::PackageInstaller> installer;
  std::shared_ptr<platform::AppRestarter> restarter;
};

// The architecture this program was built for, named the way `uname -m` names machines.
// It names the package to fetch, which must match the installed one.
std::string_view build_architecture();

// The built-in settings: deployment values, this build's version, and downloads under
// $XDG_CACHE_HOME/qx.solvane.pelora/updates.
UpdaterSettings built_in_updater_settings();

// Built-in settings, apt-get through pkexec, and a restart of the installed executable.
std::shared_ptr<const Updater> system_updater();

// What an end-to-end run asks of the updater, read from its environment:
// PELORA_E2E_UPDATE_BASE_URL (http or https, host 127.0.0.1 only) and
// PELORA_E2E_UPDATER_PUBKEY (base64 of a minisign public-key file).
struct EndToEndUpdateSettings {
  std::string base_address;
  std::string public_key;
};

// The settings when both are given and the address is a loopback one, else none.
std::optional<EndToEndUpdateSettings> read_end_to_end_update_settings(const char* base_address, const char* public_key);

// The updater of a run under WebKitWebDriver (--automation): the system's, unless the
// run names a loopback update service and its key. Then releases come from there, and a
// verified package is never installed: the installer refuses, so no test hands a
// package to apt-get. A user's start never calls this.
std::shared_ptr<const Updater> automation_updater();

}  // namespace pelora
