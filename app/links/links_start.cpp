/*
 * Assembles the real process's services, loads the configuration, builds the context and manager
 * around it, starts the supervisor and hands the manager to the application state. The
 * supervisor's closure holds its own reference to the manager, while the handle also holds the
 * guard that sets the stop flag.
 */
#include <cstdio>

#include "app/links/link_thread.h"
#include "app/links/links_config_file.h"
#include "app/links/links_handle.h"
#include "app/links/links_supervisor.h"
#include "app/links/network_scan.h"
#include "platform/network/system_network_info.h"
#include "platform/serial/system_serial_ports.h"

namespace pelora {
namespace {

void write_to_stderr(std::string_view line) {
  // A string_view need not end in a null character, so its length is passed as the precision.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

LinksStartOptions LinksStartOptions::from_process() {
  LinksStartOptions options;
  options.services.serial_ports = std::make_shared<SystemSerialPorts>();
  options.services.network = std::make_shared<SystemNetworkInfo>();
  options.services.network_scan = run_network_scan;
  options.services.start_worker = start_link_worker;
  options.start_supervisor = [](std::function<void()> body) -> Status {
    auto started = start_named_thread("ais-links", std::move(body));
    if (!started) return fail(std::move(started).error());
    return {};
  };
  options.report = write_to_stderr;
  return options;
}

void start_ais_links(AppState& state, const std::filesystem::path& data_folder, const AisStore& store,
                     LinksStartOptions options) {
  ignore_broken_pipe_signal();
  const auto file = data_folder / "ais-links.json";
  auto loaded = load_links_config(file, options.report);
  auto context = std::make_shared<LinksContext>(store, std::move(options.timing));
  context->udp_bind_address = std::move(options.udp_bind_address);
  auto manager = std::make_shared<LinksManager>(file, std::move(loaded.config), context, std::move(options.services));
  // Set while no other thread has the manager yet, so save_lock() is not needed here.
  manager->keep_file_aside = loaded.unreadable;

  if (options.start_supervisor) {
    auto started = options.start_supervisor([manager] { supervisor_thread_entry(manager); });
    // A failed start is reported but not fatal: the handle is registered all the same, so commands
    // still reach the manager.
    if (!started && options.report) options.report("AIS links: supervisor thread failed: " + started.error());
  }
  auto handle = std::make_shared<LinksHandle>(manager, std::make_shared<LinksStopGuard>(context));
  // A state registered before keeps its value; the new one is dropped, and with it the
  // stop guard stops the supervisor just started.
  if (!state.links) state.links = std::move(handle);
}

}  // namespace pelora
