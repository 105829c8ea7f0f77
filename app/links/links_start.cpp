#include <cstdio>

#include "app/links/link_thread.h"
#include "app/links/links_config_file.h"
#include "app/links/links_handle.h"
#include "app/links/links_supervisor.h"

namespace pelora {
namespace {

void write_to_stderr(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// Until a serial library is wired in, the computer shows no serial ports, and a manual
// serial source reports why its port cannot be opened.
class NoSerialPorts final : public SerialPortProvider {
 public:
  std::vector<SerialPortRecord> list() const override { return {}; }
  Result<std::unique_ptr<SerialPort>> open(const std::string& path, std::uint32_t /*baud*/,
                                           std::chrono::milliseconds /*read_timeout*/) const override {
    return fail("Không mở được cổng " + path + ": serial ports are not supported in this build");
  }
};

}  // namespace

LinksStartOptions LinksStartOptions::from_process() {
  LinksStartOptions options;
  options.services.serial_ports = std::make_shared<NoSerialPorts>();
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
  manager->keep_file_aside = loaded.unreadable;

  if (options.start_supervisor) {
    auto started = options.start_supervisor([manager] { supervisor_thread_entry(manager); });
    if (!started && options.report) options.report("AIS links: supervisor thread failed: " + started.error());
  }
  auto handle = std::make_shared<LinksHandle>(manager, std::make_shared<LinksStopGuard>(context));
  // A state registered before keeps its value; the new one is dropped, and with it the
  // stop guard stops the supervisor just started.
  if (!state.links) state.links = std::move(handle);
}

}  // namespace pelora
