/*
 * Puts together the Updater that the update commands work with. system_updater joins the
 * build-time settings to an installer and a restarter that act on the machine. automation_updater
 * starts from the same settings but, when the environment names a loopback service and a key,
 * swaps in that address and key, also permits http, and uses an installer and restarter that only
 * fail. Each call makes a new object and hands it out as const.
 */
#include "app/update/updater.h"

#include <glib.h>

#include <cstdlib>
#include <string_view>

#include "app/lib/setup.h"

namespace pelora {

// The views point at string literals, so they stay valid for the whole run. An architecture not
// listed stops the build.
std::string_view build_architecture() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "i686";
#elif defined(__arm__)
  return "armv7l";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
#error "name this architecture for the update address"
#endif
}

UpdaterSettings built_in_updater_settings() {
  // Members not assigned below keep their defaults from the struct, such as the "stable" channel
  // and https as the only protocol.
  UpdaterSettings settings;
  settings.base_address = PELORA_UPDATE_BASE_URL;
  settings.public_key = PELORA_UPDATER_PUBKEY;
  settings.current_version = PELORA_VERSION;
  settings.arch = std::string(build_architecture());
  settings.download_root = std::filesystem::path(g_get_user_cache_dir()) / kAppIdentifier / "updates";
  return settings;
}

std::shared_ptr<const Updater> system_updater() {
  auto updater = std::make_shared<Updater>();
  updater->settings = built_in_updater_settings();
  updater->installer = std::make_shared<platform::HelperPackageInstaller>(PELORA_UPDATE_HELPER);
  updater->restarter = std::make_shared<platform::InstalledAppRestarter>(PELORA_INSTALLED_EXECUTABLE);
  return updater;
}

namespace {

// Called only after download_verify_install has downloaded and verified the package, so a run
// exercises everything up to the installation itself.
class RefusingInstaller final : public platform::PackageInstaller {
 public:
  Status install(const std::filesystem::path&, std::string_view, std::string_view) override {
    return fail("this end-to-end run installs no update");
  }
};

class RefusingRestarter final : public platform::AppRestarter {
 public:
  Status restart() override { return fail("this end-to-end run does not restart"); }
};

// "http://127.0.0.1" or "https://127.0.0.1", with an optional port and nothing after it.
bool is_loopback_origin(std::string_view address) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (!address.starts_with(scheme)) continue;
    std::string_view rest = address.substr(scheme.size());
    if (!rest.starts_with("127.0.0.1")) return false;
    rest.remove_prefix(std::string_view("127.0.0.1").size());
    if (rest.empty()) return true;
    // The size counts the colon: ":8080" is 5 characters and five digits make the maximum of 6,
    // while a lone ":" is refused. Testing for the colon also rejects longer host names such as
    // "127.0.0.1.example".
    if (rest.front() != ':' || rest.size() == 1 || rest.size() > 6) return false;
    // Digits only, so a path, a query or an "@" leading to another host is refused.
    return rest.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
  }
  return false;
}

}  // namespace

std::optional<EndToEndUpdateSettings> read_end_to_end_update_settings(const char* base_address,
                                                                      const char* public_key) {
  // std::getenv gives null for an unset variable; an empty key counts as not given.
  if (base_address == nullptr || public_key == nullptr || *public_key == '\0') return std::nullopt;
  std::string_view address(base_address);
  while (address.ends_with('/')) address.remove_suffix(1);
  // Trailing slashes are gone by now: the origin test allows nothing after the port, and the
  // address template starts with its own "/".
  if (!is_loopback_origin(address)) return std::nullopt;
  return EndToEndUpdateSettings{std::string(address), public_key};
}

std::shared_ptr<const Updater> automation_updater() {
  const auto asked = read_end_to_end_update_settings(std::getenv("PELORA_E2E_UPDATE_BASE_URL"),
                                                     std::getenv("PELORA_E2E_UPDATER_PUBKEY"));
  // Without both values, or with an address that is not loopback, the run gets the system's
  // updater unchanged, never a mix of the two.
  if (!asked) return system_updater();
  auto updater = std::make_shared<Updater>();
  updater->settings = built_in_updater_settings();
  updater->settings.base_address = asked->base_address;
  updater->settings.public_key = asked->public_key;
  updater->settings.protocols = "http,https";
  updater->installer = std::make_shared<RefusingInstaller>();
  updater->restarter = std::make_shared<RefusingRestarter>();
  return updater;
}

}  // namespace pelora
