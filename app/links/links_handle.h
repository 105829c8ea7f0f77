// The shared state through which the links commands reach the AIS links, and the start
// of the links at setup.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "app/lib/app_state.h"
#include "app/links/links_manager.h"
#include "core/store/ais_store.h"

namespace pelora {

// Sets the links' stop flag when its last holder lets go: the supervisor and every
// worker then end by themselves.
class LinksStopGuard {
 public:
  explicit LinksStopGuard(std::shared_ptr<LinksContext> context) : context_(std::move(context)) {}
  LinksStopGuard(const LinksStopGuard&) = delete;
  LinksStopGuard& operator=(const LinksStopGuard&) = delete;
  ~LinksStopGuard() { context_->stop.store(true); }

 private:
  std::shared_ptr<LinksContext> context_;
};

struct LinksHandle {
  std::shared_ptr<LinksManager> manager;
  std::shared_ptr<LinksStopGuard> stop_guard;
};

struct LinksStartOptions {
  LinksServices services;
  LinksTiming timing;
  std::string udp_bind_address = "0.0.0.0";  // tests listen on loopback only
  // Starts the "ais-links" thread; tests may run without one.
  std::function<Status(std::function<void()> body)> start_supervisor;
  // Where the start-up's one-line problems go (standard error).
  std::function<void(std::string_view line)> report;

  // The real services, pace, thread and standard error of this process.
  static LinksStartOptions from_process();
};

// Loads ais-links.json from the data folder, builds the context and the manager, starts
// the supervisor and registers LinksHandle. Never fails and sends nothing anywhere: the
// first links start when the supervisor first reconciles.
void start_ais_links(AppState& state, const std::filesystem::path& data_folder, const AisStore& store,
                     LinksStartOptions options);

}  // namespace pelora
