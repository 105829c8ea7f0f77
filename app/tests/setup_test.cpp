/*
 * Runs application setup against throwaway folders and checks what it leaves on disk and in
 * AppState. Options built by options_for pin the clock, the environment lookup and the data home,
 * so folder choice and the pruning cutoff depend on the test alone. Most tests prepare a folder,
 * call app_setup, then query the stores through the registered states or inspect the files.
 * Several start more than once on one folder, closing the first state beforehand, because pruning,
 * removal of settings and tightening of modes act on what a previous start left.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "app/assistant/assistant_state.h"
#include "app/lib/setup.h"
#include "core/base/disk_full.h"
#include "core/store/ais_state.h"
#include "core/tests/small_disk.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;

// 2025-12-12T08:30:15.250Z. The quarter second makes the millisecond part of stored times count:
// 180 days earlier is 2025-06-15T08:30:15.250Z, the pruning cutoff in the tests below.
const SystemTime kNow = std::chrono::sys_days{std::chrono::year{2025} / 12 / 12} + 8h + 30min + 15s + 250ms;

// The lookup keeps its own copy of the map, so it stays valid after the caller's map is gone. A
// name missing from the map reads as unset, while a name mapped to "" reads as set but empty; the
// folder rules tell these two apart.
SetupOptions options_for(const std::filesystem::path& data_home, std::map<std::string, std::string> env = {}) {
  SetupOptions options;
  options.clock = [] { return kNow; };
  options.env = [env](std::string_view name) -> std::optional<std::string> {
    auto it = env.find(std::string(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  // This always sets a data home, even for "". A test that needs none has to reset the field
  // afterwards.
  options.user_data_dir = data_home;
  return options;
}

// Reads the first column of the first row. Preparing fails when the table does not exist, so a
// count of 0 also shows that the schema is in place.
std::int64_t count(const db::SharedConnection& shared, const std::string& sql) {
  auto db = shared->lock();
  auto st = (*db)->prepare(sql);
  EXPECT_TRUE(st.ok()) << sql;
  EXPECT_TRUE(st.ok() && *st->step());
  return st->int64(0);
}

TEST(Setup, ResolvesTheDataFolderWithItsFallbacks) {
  struct Case {
    std::optional<std::filesystem::path> data_home;
    std::map<std::string, std::string> env;
    std::filesystem::path folder;
  };
  // An absolute data home wins over the variable and gets the application's folder appended. A
  // relative one is passed over, and the variable's value is then used exactly as given. A
  // variable set to "" still counts as set: it yields "." although HOME is there. HOME is used
  // only when the variable is unset, and "." is the last resort.
  const Case cases[] = {
      {"/home/u/.local/share", {{"PELORA_AIS_DIR", "/x"}}, "/home/u/.local/share/qx.solvane.pelora"},
      {"relative/share", {{"PELORA_AIS_DIR", "/x"}}, "/x"},
      {std::nullopt, {{"PELORA_AIS_DIR", "/data/ais"}, {"HOME", "/home/u"}}, "/data/ais"},
      {std::nullopt, {{"PELORA_AIS_DIR", ""}, {"HOME", "/home/u"}}, "."},
      {std::nullopt, {{"HOME", "/home/u"}}, "/home/u/Library/Application Support/qx.solvane.pelora"},
      {std::nullopt, {}, "."},
  };
  for (const auto& c : cases) {
    SetupOptions options = options_for("", c.env);
    options.user_data_dir = c.data_home;
    EXPECT_EQ(resolve_data_folder(options), c.folder) << c.folder;
  }
}

TEST(Setup, MissingFolderGetsTheThreeStoresAndBothStates) {
  TempFolder home;
  AppState state;
  bool links_started = false;
  SetupOptions options = options_for(home / "share");
  // The hook runs inside app_setup, so its expectations see the half-built state: assistant
  // registered, ais not yet. The flag is checked afterwards because a hook that never ran would
  // otherwise pass unnoticed.
  options.start_ais_links = [&](AppState& s, const std::filesystem::path& folder, const AisStore& ais) {
    links_started = true;
    EXPECT_NE(s.assistant, nullptr);  // the links start between the two registrations
    EXPECT_EQ(s.ais, nullptr);
    EXPECT_EQ(folder, home / "share/qx.solvane.pelora");
    EXPECT_EQ(ais.path, (folder / "ais.sqlite3").string());
  };
  auto done = app_setup(state, options);
  ASSERT_TRUE(done.ok()) << done.error();
  const auto folder = home / "share/qx.solvane.pelora";
  for (const char* file : {"ais.sqlite3", "fishing.sqlite3", "assistant.sqlite3"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "ais-links.json"));
  EXPECT_TRUE(links_started);
  ASSERT_NE(state.assistant, nullptr);
  ASSERT_NE(state.ais, nullptr);
  // Copies of one store share the one connection.
  EXPECT_EQ(state.assistant->ais.db, state.ais->store.db);
  EXPECT_EQ(count(state.assistant->chat.db, "SELECT COUNT(*) FROM chat_conversations"), 0);

  // Registering again keeps the states already there.
  auto* assistant = state.assistant.get();
  // These options carry no link hook, so this call also covers setup with that field left unset.
  ASSERT_TRUE(app_setup(state, options_for(home / "share")).ok());
  EXPECT_EQ(state.assistant.get(), assistant);
}

TEST(Setup, PrunesTrackSamplesStrictlyOlderThan180Days) {
  TempFolder home;
  const auto folder = home / "qx.solvane.pelora";
  {
    // Opening the store directly creates the folder and the tables before any setup runs. The
    // block closes the connection again, so setup meets the samples as existing history.
    auto ais = open_ais_store(folder / "ais.sqlite3");
    ASSERT_TRUE(ais.ok());
    auto db = lock_ais_store(*ais);
    auto insert = (*db)->prepare("INSERT INTO ais_track_samples (mmsi, sampled_at, lat, lon) VALUES (?1, ?2, 10, 106)");
    ASSERT_TRUE(insert.ok());
    // Each vessel number names the sample's age in days, apart from 1, so the surviving numbers
    // show where the cut fell. Times are stored to the millisecond, which makes the last sample,
    // at 08:30:15.249, the closest possible one on the old side of the cutoff.
    const std::pair<int, SystemTime> samples[] = {
        {181, kNow - 181 * 24h},
        {180, kNow - 180 * 24h},  // exactly at the cutoff: stays
        {179, kNow - 179 * 24h},
        {1, kNow - 180 * 24h - 1ms},  // one millisecond too old
    };
    for (const auto& [mmsi, at] : samples) {
      ASSERT_TRUE(insert->bind(1, mmsi).bind(2, format_rfc3339_ms(at)).run().ok());
      // SQLite refuses new bindings on a statement that has been stepped until it is reset.
      insert->reset();
    }
    ASSERT_TRUE((*db)
                    ->exec("INSERT INTO ais_targets (mmsi, ship_class, last_seen_at, updated_at) "
                           "VALUES (181, 'class_a', '2020-01-01T00:00:00.000Z', '2020-01-01T00:00:00.000Z')")
                    .ok());
  }
  AppState state;
  ASSERT_TRUE(app_setup(state, options_for(home.path())).ok());
  auto db = lock_ais_store(state.ais->store);
  // The inner query sorts the rows so that the joined text comes out in a fixed order.
  auto st = (*db)->prepare("SELECT group_concat(mmsi) FROM (SELECT mmsi FROM ais_track_samples ORDER BY mmsi)");
  ASSERT_TRUE(st.ok() && *st->step());
  EXPECT_EQ(st->text(0), "179,180");
  auto targets = (*db)->prepare("SELECT COUNT(*) FROM ais_targets");
  ASSERT_TRUE(targets.ok() && *targets->step());
  EXPECT_EQ(targets->int64(0), 1);  // vessels are never pruned
}

// The prune writes, so on a full disk it fails; the application still starts, keeps every
// sample (the old one waits for a start with room) and says why in the AIS status.
TEST(Setup, StartsOnAFullDiskWithHistoryDueForPruning) {
  std::string why_not;
  const auto disk = testing::SmallDisk::mount(4096, why_not);
  if (!disk) GTEST_SKIP() << why_not;
  {
    AppState state;
    // The first start has room and creates the stores. The sample of 200 days is past the 180-day
    // limit and the one of an hour is not, so the second start has exactly one row to prune.
    ASSERT_TRUE(app_setup(state, options_for(disk->path())).ok());
    auto db = lock_ais_store(state.ais->store);
    ASSERT_TRUE((*db)
                    ->exec("INSERT INTO ais_track_samples (mmsi, sampled_at, lat, lon) VALUES "
                           "(1, '" +
                           format_rfc3339_ms(kNow - 200 * 24h) +
                           "', 10, 106), "
                           "(2, '" +
                           format_rfc3339_ms(kNow - 1h) + "', 10, 106)")
                    .ok());
  }
  ASSERT_TRUE(disk->fill());

  AppState state;
  auto done = app_setup(state, options_for(disk->path()));
  ASSERT_TRUE(done.ok()) << done.error();
  // Both rows remain: the failed delete removed nothing.
  EXPECT_EQ(count(state.ais->store.db, "SELECT COUNT(*) FROM ais_track_samples"), 2);
  EXPECT_EQ(state.ais->store.writes->last_failure(), std::string(kDiskFullText));
  EXPECT_EQ(count(state.assistant->spots.db, "SELECT COUNT(*) FROM fishing_spots"), 0);
  EXPECT_EQ(count(state.assistant->chat.db, "SELECT COUNT(*) FROM chat_conversations"), 0);
}

TEST(Setup, ObsoleteSettingsAreGoneAfterEveryStart) {
  TempFolder home;
  const auto folder = home / "qx.solvane.pelora";
  // The second round puts the settings back into a store that setup has already cleaned, so a
  // removal done only once per database would fail here. OR REPLACE is needed because the "kept"
  // row survives the first round.
  for (int start = 0; start < 2; ++start) {
    {
      auto spots = open_spot_store(folder / "fishing.sqlite3");
      ASSERT_TRUE(spots.ok());
      auto db = lock_spot_store(*spots);
      ASSERT_TRUE((*db)
                      ->exec("INSERT OR REPLACE INTO app_settings VALUES ('anthropic_api_key', 'sk-secret'),"
                             "('anthropic_model', 'm'), ('kept', 'v')")
                      .ok());
    }
    AppState state;
    ASSERT_TRUE(app_setup(state, options_for(home.path())).ok());
    auto db = lock_spot_store(state.assistant->spots);
    auto st = (*db)->prepare("SELECT group_concat(key) FROM app_settings");
    ASSERT_TRUE(st.ok() && *st->step());
    EXPECT_EQ(st->text(0), "kept");
  }
  // The secret's bytes are not left behind in the file's free pages (Debian's SQLite deletes
  // securely by default; setup asks for it on any build).
  AppState state;
  ASSERT_TRUE(app_setup(state, options_for(home.path())).ok());
  {
    auto db = lock_spot_store(state.assistant->spots);
    // Recent changes may still sit in the write-ahead log. The checkpoint copies them into the
    // main file, the only one searched below; without it the search could read pages from before
    // the deletion.
    ASSERT_TRUE((*db)->exec("PRAGMA wal_checkpoint(TRUNCATE)").ok());
  }
  std::string bytes(std::filesystem::file_size(folder / "fishing.sqlite3"), '\0');
  std::ifstream(folder / "fishing.sqlite3", std::ios::binary)
      .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(bytes.find("sk-secret"), std::string::npos);
}

TEST(Setup, FailuresCarryTheOsOrDatabaseText) {
  for (const char* broken : {"ais.sqlite3", "fishing.sqlite3", "assistant.sqlite3"}) {
    TempFolder home;
    const auto folder = home / "qx.solvane.pelora";
    std::filesystem::create_directories(folder);
    // Text without the SQLite header, so the database library rejects the file. Each store is
    // broken in turn, the other two being absent and free to be created.
    std::ofstream(folder / broken) << std::string(4096, 'x');
    AppState state;
    auto done = app_setup(state, options_for(home.path()));
    ASSERT_FALSE(done.ok()) << broken;
    EXPECT_EQ(setup_failure_text(done.error()),
              "Failed to setup app: error encountered during setup hook: file is not a database")
        << broken;
    // Holds for the last store in the list too: the assistant state is registered only once all
    // three stores have opened.
    EXPECT_EQ(state.assistant, nullptr);
  }

  TempFolder home;
  std::ofstream(home / "qx.solvane.pelora") << "a file where the folder belongs";
  AppState state;
  auto done = app_setup(state, options_for(home.path()));
  ASSERT_FALSE(done.ok());
  // The expected text comes from the system's own message for this error, so the check does not
  // depend on its wording.
  EXPECT_EQ(done.error(), std::make_error_code(std::errc::not_a_directory).message());
}

TEST(Setup, StoresAndTheirFolderArePrivate) {
  const auto mode = [](const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    return st.st_mode & 07777;
  };
  const char* stores[] = {"ais.sqlite3", "fishing.sqlite3", "assistant.sqlite3"};
  // Under 022 a plain create would give folders 0755 and files 0644, so the 0700 and 0600 below
  // must come from setup itself. The umask belongs to the whole process, hence the saved value put
  // back at the end.
  const mode_t saved_umask = ::umask(022);  // the usual one, which leaves files readable by all

  // Made fresh: every folder made is 0700, every store 0600.
  {
    TempFolder home;
    AppState state;
    ASSERT_TRUE(app_setup(state, options_for(home / "share")).ok());
    EXPECT_EQ(mode(home / "share"), 0700u);
    EXPECT_EQ(mode(home / "share/qx.solvane.pelora"), 0700u);
    for (const char* store : stores) EXPECT_EQ(mode(home / "share/qx.solvane.pelora" / store), 0600u) << store;
    // Checked while the state is still open, since SQLite normally deletes the log when the last
    // connection closes.
    EXPECT_EQ(mode(home / "share/qx.solvane.pelora/ais.sqlite3-wal"), 0600u);
  }
  // Left open by an earlier start: tightened, the owner's bits kept.
  {
    TempFolder home;
    const auto folder = home / "qx.solvane.pelora";
    {
      AppState state;
      ASSERT_TRUE(app_setup(state, options_for(home.path())).ok());
    }
    ::chmod(folder.c_str(), 0755);
    for (const char* store : stores) ::chmod((folder / store).c_str(), 0664);
    std::ofstream(folder / "ais.sqlite3-wal").close();  // as a crash leaves it; empty is a valid log
    ::chmod((folder / "ais.sqlite3-wal").c_str(), 0644);
    AppState state;
    ASSERT_TRUE(app_setup(state, options_for(home.path())).ok());
    EXPECT_EQ(mode(folder), 0700u);
    for (const char* store : stores) EXPECT_EQ(mode(folder / store), 0600u) << store;
    EXPECT_EQ(mode(folder / "ais.sqlite3-wal"), 0600u);
  }
  // A folder the user named keeps its mode; the stores in it are private all the same.
  {
    TempFolder chosen;
    ::chmod(chosen.path().c_str(), 0755);
    SetupOptions options = options_for("", {{"PELORA_AIS_DIR", chosen.path().string()}});
    // Without this reset the data home would still be set, and the case is about a folder that
    // comes from the variable alone.
    options.user_data_dir.reset();
    AppState state;
    ASSERT_TRUE(app_setup(state, options).ok());
    EXPECT_EQ(mode(chosen.path()), 0755u);
    for (const char* store : stores) EXPECT_EQ(mode(chosen / store), 0600u) << store;
  }
  ::umask(saved_umask);
}

TEST(Setup, TheWebViewFoldersArePrivateInTheDataAndTheCacheHome) {
  const auto mode = [](const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  };
  const mode_t saved_umask = ::umask(022);
  TempFolder home;
  // The cache home as an earlier version left it: made by the web view, open to all.
  std::filesystem::create_directories(home / "cache/qx.solvane.pelora/webview");
  for (const char* open : {"cache", "cache/qx.solvane.pelora", "cache/qx.solvane.pelora/webview"}) {
    ::chmod((home / open).c_str(), 0755);
  }
  // The two bases differ on purpose: "share" does not exist and has to be made, "cache" exists
  // with open modes. In both, the web view folder and its parent must end at 0700; only a base
  // that had to be made is private as well.
  for (const char* base : {"share", "cache"}) {
    const auto folder = web_view_folder(home / base);
    EXPECT_EQ(folder, home / base / "qx.solvane.pelora/webview");
    ASSERT_TRUE(prepare_web_view_folder(folder).ok()) << base;
    EXPECT_EQ(mode(folder), 0700u) << base;
    EXPECT_EQ(mode(folder.parent_path()), 0700u) << base;
  }
  EXPECT_EQ(mode(home / "share"), 0700u) << "made here";
  EXPECT_EQ(mode(home / "cache"), 0755u) << "the user's own folder keeps its mode";
  ::umask(saved_umask);
}

TEST(Setup, EmptyAisDirIsTheCurrentFolder) {
  TempFolder cwd;
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(cwd.path());
  SetupOptions options = options_for("", {{"PELORA_AIS_DIR", ""}});
  options.user_data_dir.reset();
  AppState state;
  auto done = app_setup(state, options);
  // Restored before the assertions, because a failed ASSERT leaves the test at once and the
  // working folder is shared by the whole process. The checks below therefore use full paths under
  // cwd.
  std::filesystem::current_path(saved);
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_TRUE(std::filesystem::exists(cwd / "ais.sqlite3"));
  EXPECT_TRUE(std::filesystem::exists(cwd / "assistant.sqlite3"));
}

}  // namespace
}  // namespace pelora
