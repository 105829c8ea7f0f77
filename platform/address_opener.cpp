/*
 * Starts xdg-open for an address and holds the one process-wide opener behind a mutex, handing it
 * out as a shared_ptr so that a caller's opener outlives its replacement.
 */
#include "platform/address_opener.h"

#include <glib.h>

#include <mutex>
#include <utility>

namespace pelora::platform {
namespace {

std::mutex opener_mutex;
std::shared_ptr<AddressOpener> installed;  // null: xdg-open

}  // namespace

Status XdgAddressOpener::open(const std::string& address) {
  // GLib wants a mutable, null-terminated argv; it only reads it.
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  GError* error = nullptr;
  const gboolean started =
      g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error);
  if (started) return {};
  // The message belongs to the GError, so it is copied before g_clear_error frees it.
  std::string text = error != nullptr ? error->message : "xdg-open could not be started";
  g_clear_error(&error);
  return fail(std::move(text));
}

std::shared_ptr<AddressOpener> address_opener() {
  std::lock_guard lock(opener_mutex);
  // Built on first use, and again after null was installed; until then set_address_opener returns
  // null.
  if (!installed) installed = std::make_shared<XdgAddressOpener>();
  return installed;
}

std::shared_ptr<AddressOpener> set_address_opener(std::shared_ptr<AddressOpener> opener) {
  std::lock_guard lock(opener_mutex);
  return std::exchange(installed, std::move(opener));
}

}  // namespace pelora::platform
