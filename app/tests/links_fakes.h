// A links manager whose workers are recorded instead of started: reconciliation and the
// links commands run without any thread, socket or serial port.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/links/links_manager.h"
#include "core/store/ais_store.h"

namespace pelora::testing {

inline SerialPortRecord serial_port(std::string path, SerialPortKind kind) {
  SerialPortRecord port;
  port.path = std::move(path);
  port.kind = kind;
  return port;
}

inline ManualSource udp_source(std::uint16_t port) {
  ManualSource source;
  source.kind = SourceKind::udp;
  source.port = port;
  return source;
}

// Every worker start, with the exit flag the test sets to end that worker.
struct StartedWorker {
  std::string key;
  LinkSpec spec;
  std::shared_ptr<LinkShared> link;
  std::shared_ptr<std::atomic<bool>> stop;
  bool had_stream = false;
  bool had_predecessor = false;
  std::shared_ptr<WorkerExit> exit;
};

// The starter's callback keeps a raw pointer to this object, so it must outlive each manager built
// from it. No thread runs here: after a start, a link changes only when on_start_ or the test
// itself acts on the recorded link, stop flag or exit.
class FakeWorkers {
 public:
  StartWorker starter() {
    return [this](WorkerInputs inputs) -> Result<WorkerHandle> {
      std::lock_guard lock(mutex_);
      // A refusal returns before anything is recorded, so started() lists successful starts only.
      if (refuse_) return fail(*refuse_);
      // The record and the handle share this exit, so a test that marks the recorded one as ended
      // makes the manager see its worker as ended.
      auto exit = std::make_shared<WorkerExit>();
      started_.push_back({inputs.link->key, inputs.spec, inputs.link, inputs.stop, inputs.stream.has_value(),
                          inputs.predecessor.has_value(), exit});
      // Called with mutex_ held: a callback that asked for started() would deadlock.
      if (on_start_) on_start_(*inputs.link);
      return WorkerHandle(exit);
    };
  }

  // The copy is taken under the lock, but its pointers still lead to the live link, stop flag and
  // exit.
  std::vector<StartedWorker> started() const {
    std::lock_guard lock(mutex_);
    return started_;
  }
  std::vector<std::string> started_keys() const {
    std::vector<std::string> keys;
    for (const auto& w : started()) keys.push_back(w.key);
    return keys;
  }
  // Written without the lock, so set it before a start can happen. It stays in force for all later
  // starts.
  void refuse(std::string error) { refuse_ = std::move(error); }
  // Runs on every start, as a worker's first status operation would.
  void on_start(std::function<void(LinkShared&)> f) { on_start_ = std::move(f); }

 private:
  mutable std::mutex mutex_;
  std::vector<StartedWorker> started_;
  std::optional<std::string> refuse_;
  std::function<void(LinkShared&)> on_start_;
};

class FixedSerialPorts final : public SerialPortProvider {
 public:
  explicit FixedSerialPorts(std::vector<SerialPortRecord> ports) : ports_(std::move(ports)) {}
  std::vector<SerialPortRecord> list() const override {
    std::lock_guard lock(mutex_);
    return ports_;
  }
  Result<std::unique_ptr<SerialPort>> open(const std::string& path, std::uint32_t,
                                           std::chrono::milliseconds) const override {
    // Opening fails for every path, listed or not, so list() can offer a port that no test can
    // open.
    return fail("Không thấy cổng " + path + " (cáp đã rút?)");
  }
  void set(std::vector<SerialPortRecord> ports) {
    std::lock_guard lock(mutex_);
    ports_ = std::move(ports);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<SerialPortRecord> ports_;
};

// The workers object is held by reference through the starter; keep it alive as long as the
// manager.
inline std::shared_ptr<LinksManager> fake_links_manager(const AisStore& store, LinksConfig config, FakeWorkers& workers,
                                                        std::optional<std::filesystem::path> file = std::nullopt,
                                                        std::shared_ptr<const SerialPortProvider> ports = nullptr) {
  LinksServices services;
  services.serial_ports = std::move(ports);
  services.start_worker = workers.starter();
  auto context = std::make_shared<LinksContext>(store, LinksTiming{});
  return std::make_shared<LinksManager>(std::move(file), std::move(config), std::move(context), std::move(services));
}

}  // namespace pelora::testing
