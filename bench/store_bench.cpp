// pelora-store-bench: how long the AIS history commands keep the main thread, on stores
// built in a temporary folder. One line per figure: "name value unit".
//
// Goals: a 2,000,000-byte import under 0.5 s; every query under 100 ms on 100,000
// vessels and 5,000,000 samples, with memory that follows the answer, not the range;
// the store's statistics (and so `ais_status`, which the page polls) under 5 ms there.
//
// PELORA_BENCH_SHORT=1: small sizes, for a run that shows the bench still works (the
// test command runs it so); its figures say nothing.
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/router.h"
#include "app/links/links_handle.h"
#include "core/store/ais_state.h"
#include "core/store/store_stats.h"
#include "core/store/utc_time.h"
#include "core/store/vessel_upsert.h"
#include "platform/heap_reuse.h"
#include "store_bench_fleet.h"
#include "store_bench_nmea.h"

namespace pelora::bench {
namespace {

using Steady = std::chrono::steady_clock;

double ms_since(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

long peak_rss_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void figure(const std::string& name, double value, const char* unit) {
  std::printf("%s %.*f %s\n", name.c_str(), value < 10 ? 1 : 0, value, unit);
  std::fflush(stdout);
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "pelora-store-bench: %s\n", what.c_str());
  std::exit(1);
}

class CapturingResponder final : public Responder {
 public:
  void resolve(std::string json_text) override { answer = std::move(json_text); }
  void reject(std::string json_text) override { die("command failed: " + json_text); }
  std::string answer;
};

// A temporary folder, or one given on the command line whose stores are kept: for a
// look at them afterwards, and so that the fleet store is built once for many runs.
class Folder {
 public:
  explicit Folder(const char* kept) {
    if (kept != nullptr) {
      path_ = kept;
      keep_ = true;
      std::error_code ignored;
      std::filesystem::create_directories(path_, ignored);
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "pelora-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) die("cannot create a temporary folder");
    path_ = pattern;
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    std::error_code ignored;
    if (!keep_) std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

  // A store file made afresh: an earlier run's file and its WAL go first.
  std::filesystem::path fresh(const char* name) const {
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::error_code ignored;
      std::filesystem::remove(path_ / (std::string(name) + suffix), ignored);
    }
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

bool short_run() {
  const char* value = std::getenv("PELORA_BENCH_SHORT");
  return value != nullptr && std::string(value) == "1";
}

// The states the AIS commands name, as the application's setup registers them; the
// links get no supervisor, so none starts.
AppState app_on(const std::filesystem::path& file) {
  auto store = open_ais_store(file);
  if (!store) die(store.error());
  AppState state;
  state.ais = std::make_shared<AisState>(std::move(store).value());
  start_ais_links(state, file.parent_path(), state.ais->store, LinksStartOptions{});
  return state;
}

// Runs one command through the router, as the page's call would; the answer's text.
std::string run(AppState& state, const std::string& name, Json args) {
  auto responder = std::make_shared<CapturingResponder>();
  if (!invoke_handler(state, CommandRequest{name, std::move(args), Reply(responder)})) die(name + " is not routed");
  return responder->answer;
}

// The median time of five runs of `work`.
template <typename Work>
double median_of_five_ms(Work work) {
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    const auto start = Steady::now();
    work();
    runs.push_back(ms_since(start));
  }
  std::sort(runs.begin(), runs.end());
  return runs[2];
}

// The median of five runs, and what the first run added to the process's peak memory.
void time_command(AppState& state, const std::string& figure_name, const std::string& name, const Json& args) {
  const long rss_before = peak_rss_kb();
  std::size_t answer_bytes = 0;
  figure(figure_name, median_of_five_ms([&] { answer_bytes = run(state, name, args).size(); }), "ms");
  figure(figure_name + "_answer", static_cast<double>(answer_bytes) / 1024.0, "KiB");
  figure(figure_name + "_peak_memory_growth", static_cast<double>(peak_rss_kb() - rss_before), "KiB");
}

void import_figure(const Folder& folder, std::size_t bytes) {
  auto state = app_on(folder.fresh("import.sqlite3"));
  const std::string log = receiver_log(bytes);
  const auto start = Steady::now();
  const Json counts = Json::parse(run(state, "ingest_nmea", {{"text", log}}));
  figure("import_2mb", ms_since(start), "ms");
  figure("import_2mb_lines", counts.at("lines").get<double>(), "lines");
  figure("import_2mb_decoded", counts.at("decoded").get<double>(), "updates");
}

// Link workers write one update per transaction: 1,000 vessels reporting every 10 s.
double upserts_per_second(const std::filesystem::path& file, const char* synchronous, int updates) {
  auto store = open_ais_store(file);
  if (!store) die(store.error());
  {
    auto db = lock_ais_store(*store);
    if (!db || !(*db)->exec(std::string("PRAGMA synchronous = ") + synchronous)) die("PRAGMA synchronous");
  }
  const auto t0 = system_now();
  const auto start = Steady::now();
  for (int k = 0; k < updates; ++k) {
    TargetUpdate update;
    update.mmsi = 574100000 + static_cast<std::uint32_t>(k % 1000);
    update.seen_at = t0 + std::chrono::milliseconds(10 * k);
    update.lat = 10.0 + k * 1e-6;
    update.lon = 106.0;
    update.cog = 90.0;
    update.sog = 5.0;
    update.ship_class = "class_a";
    update.source_device_id = "udp:10110";
    if (auto written = upsert_target(*store, std::move(update)); !written) die(written.error());
  }
  return updates / (ms_since(start) / 1000.0);
}

std::string days_ago(SystemTime now, int days) { return format_rfc3339_ms(now - std::chrono::days(days)); }

// The fleet store, built when the folder holds none from an earlier run; the time its
// samples are relative to. The samples go into a file without the day counts, as an
// earlier build left it, so that opening it times the one-time count.
SystemTime fleet_store(const Folder& folder, const FleetShape& shape, const char* name, const char* anchor_name) {
  const auto file = folder / name;
  const auto anchor_file = folder / anchor_name;
  if (std::ifstream kept(anchor_file); kept) {
    std::string text;
    std::getline(kept, text);
    // ais_live reaches back at most seven days: an older fleet is built again.
    if (auto anchor = parse_utc_time(text); anchor && system_now() - *anchor < std::chrono::days(6)) {
      std::printf("# fleet store of %s used again\n", text.c_str());
      return *anchor;
    }
  }
  std::filesystem::remove(anchor_file);
  const auto now = system_now();
  {
    auto state = app_on(folder.fresh(name));
    const auto start = Steady::now();
    if (auto built = build_fleet_history(state.ais->store, now, shape); !built) die(built.error());
    figure("build_fleet_store", ms_since(start) / 1000.0, "s");
  }
  const auto start = Steady::now();
  auto opened = open_ais_store(file);
  if (!opened) die(opened.error());
  figure("track_days_first_count", ms_since(start), "ms");
  std::ofstream(anchor_file) << format_rfc3339_ms(now) << "\n";
  return now;
}

void query_figures(const Folder& folder, bool short_fleet) {
  // A kept folder holds both fleets apart: a short run never reuses the full one.
  const char* name = short_fleet ? "fleet-short.sqlite3" : "fleet.sqlite3";
  const auto now = fleet_store(folder, short_fleet ? kShortFleet : kFullFleet, name,
                               short_fleet ? "fleet-short-anchor.txt" : "fleet-anchor.txt");
  auto state = app_on(folder / name);

  // The live window reaches back from the clock, the fleet's times from `now`.
  const auto age = std::chrono::duration_cast<std::chrono::minutes>(system_now() - now).count();
  const std::string to = format_rfc3339_ms(now);
  time_command(state, "ais_live", "ais_live", {{"maxAgeMinutes", 30 + age}});
  for (const int days : {1, 7, 180}) {
    time_command(state, "list_vessels_" + std::to_string(days) + "d", "list_vessels",
                 {{"from", days_ago(now, days)}, {"to", to}});
  }
  time_command(state, "load_tracks_1x180d", "load_tracks",
               {{"mmsi", {kFirstMmsi + 1}}, {"from", days_ago(now, 180)}, {"to", to}});
  Json fifty = Json::array();
  for (std::uint32_t k = 0; k < 50; ++k) fifty.push_back(kFirstMmsi + k);
  time_command(state, "load_tracks_50x24h", "load_tracks", {{"mmsi", fifty}, {"from", days_ago(now, 1)}, {"to", to}});

  // The page asks for the status every 2 s while the intake waits for the same lock.
  figure("ais_store_stats", median_of_five_ms([&] {
           if (auto stats = ais_store_stats(state.ais->store); !stats) die(stats.error());
         }),
         "ms");
  time_command(state, "ais_status", "ais_status", Json::object());
}

}  // namespace
}  // namespace pelora::bench

// pelora-store-bench [FOLDER]: with a folder, the stores are kept there and the fleet store
// is built only when the folder holds none from an earlier run.
int main(int argc, char** argv) {
  using namespace pelora::bench;
  pelora::platform::keep_large_blocks_for_reuse();  // as the application does
  Folder folder(argc > 1 ? argv[1] : nullptr);
  const bool short_fleet = short_run();
  import_figure(folder, short_fleet ? 100000 : 2000000);
  figure("upserts_1000_vessels",
         upserts_per_second(folder.fresh("upserts-normal.sqlite3"), "NORMAL", short_fleet ? 1000 : 20000), "per_s");
  figure("upserts_1000_vessels_sync_full",
         upserts_per_second(folder.fresh("upserts-full.sqlite3"), "FULL", short_fleet ? 200 : 4000), "per_s");
  {
    auto state = app_on(folder.fresh("demo.sqlite3"));
    const auto start = Steady::now();
    run(state, "seed_demo", pelora::Json::object());
    figure("seed_demo", ms_since(start), "ms");
  }
  query_figures(folder, short_fleet);
  return 0;
}
