#include "app/update/updater.h"

#include <glib.h>

#include "app/lib/setup.h"

namespace pelora {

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
  updater->installer = std::make_shared<platform::AptPackageInstaller>();
  updater->restarter = std::make_shared<platform::InstalledAppRestarter>(PELORA_INSTALLED_EXECUTABLE);
  return updater;
}

}  // namespace pelora
