// The update commands against the stand-in update service, with packages signed at
// test time by Debian's minisign, a recording installer and restarter, and the page's
// channel read where the application's page would read it.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/lib/command_args.h"
#include "app/lib/update_state.h"
#include "app/tests/deb_packages.h"
#include "app/tests/minisign_keys.h"
#include "app/tests/standin_fixture.h"
#include "app/update/package_download.h"
#include "app/update/release_check.h"
#include "app/update/update_commands.h"
#include "app/update/updater.h"
#include "core/update/minisign.h"
#include "core/update/package_identity.h"
#include "platform/page_outbox.h"

namespace pelora {
namespace {

using testing::MinisignKey;
using testing::StandinServer;
using testing::TempDir;

constexpr std::uint64_t kChannel = 41;
constexpr const char* kNoUpdate = "Chưa có bản cập nhật nào để cài";

// Records what the install hands over, and checks it is the private, complete file.
struct RecordingInstaller : platform::PackageInstaller {
  std::mutex mutex;
  std::vector<std::string> packages;    // the bytes of each package installed
  std::vector<std::string> signatures;  // the signature handed over with it
  std::vector<std::string> problems;
  std::optional<std::string> failure;

  std::vector<std::string> versions;  // the version it was advertised as

  Status install(const std::filesystem::path& package, std::string_view signature, std::string_view version) override {
    std::lock_guard lock(mutex);
    signatures.emplace_back(signature);
    versions.emplace_back(version);
    struct stat file {};
    struct stat folder {};
    if (::stat(package.c_str(), &file) != 0 || (file.st_mode & 0777) != 0600) problems.push_back("file not 0600");
    if (::stat(package.parent_path().c_str(), &folder) != 0 || (folder.st_mode & 0777) != 0700) {
      problems.push_back("folder not 0700");
    }
    packages.push_back(testing::read_file_text(package));
    if (failure) return fail(*failure);
    return {};
  }
};

// In the application a restart never returns: whatever is left behind then stays.
struct RecordingRestarter : platform::AppRestarter {
  std::atomic<int> restarts{0};
  std::filesystem::path download_root;
  std::atomic<bool> downloads_left{false};
  Status restart() override {
    ++restarts;
    std::error_code ignored;
    if (std::filesystem::exists(download_root) && !std::filesystem::is_empty(download_root, ignored)) {
      downloads_left = true;
    }
    return {};
  }
};

// The page: every script the outbox delivers, drained on this thread's main loop.
struct RecordingPage : platform::PageSink {
  std::vector<std::string> scripts;
  void run_script(std::string script) override { scripts.push_back(std::move(script)); }
};

// The text of a minisign file with line `index` replaced.
std::string with_line(const std::string& text, int index, const std::string& line) {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  return text.substr(0, start) + line + text.substr(text.find('\n', start));
}

// The text of a minisign file whose key or signature line (line 1) names the algorithm
// "E" + `second`.
std::string with_algorithm(const std::string& text, char second) {
  const std::size_t start = text.find('\n') + 1;
  const std::size_t length = text.find('\n', start) - start;
  std::string bytes(length, '\0');
  std::size_t decoded = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data() + start, length, nullptr,
                    &decoded, nullptr, sodium_base64_VARIANT_ORIGINAL);
  bytes.resize(decoded);
  bytes[1] = second;
  return with_line(text, 1, testing::to_base64(bytes));
}

std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

class UpdateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new StandinServer();
    keys_folder_ = new TempDir();
    key_ = new MinisignKey(testing::make_minisign_key(keys_folder_->path(), "release"));
    other_key_ = new MinisignKey(testing::make_minisign_key(keys_folder_->path(), "other"));
  }
  static void TearDownTestSuite() {
    delete other_key_;
    delete key_;
    delete keys_folder_;
    delete server_;
  }

  void SetUp() override {
    server_->reset();
    platform::page_outbox().attach(&page_);
    UpdaterSettings settings;
    settings.base_address = server_->http_base();
    settings.public_key = key_->public_base64;
    settings.current_version = "0.4.8";
    settings.arch = "x86_64";
    settings.protocols = "http";
    settings.check_limit = std::chrono::milliseconds(2000);
    settings.stall_limit = std::chrono::milliseconds(1000);
    settings.download_root = work_.path() / "updates";
    restarter_->download_root = settings.download_root;
    make_state(settings);
  }
  void TearDown() override {
    drain_page();
    platform::page_outbox().attach(nullptr);
  }

  void make_state(const UpdaterSettings& settings) {
    auto updater = std::make_shared<Updater>();
    updater->settings = settings;
    updater->installer = installer_;
    updater->restarter = restarter_;
    state_.update = std::make_shared<UpdateState>(updater);
  }

  UpdateState& update() { return *state_.update; }

  static Json release(const std::string& version, const Json& extra = Json::object()) {
    Json document{{"version", version},
                  {"notes", "Bản sửa lỗi"},
                  {"pub_date", "2026-12-01T08:00:00Z"},
                  {"url", "http://127.0.0.1/unused.deb"},
                  {"signature", "unused"}};
    document.update(extra);
    return document;
  }
  void publish(const Json& document) const {
    server_->control(HttpMethod::post, "/__standin/update/release", Json{{"document", document}});
  }

  // Serves `served` as a package and publishes a newer release that points at it with
  // `signature_text`; then checks, so that the update is kept.
  void offer_package(const std::string& served, const std::string& signature_text, const Json& serving = {}) {
    Json package{
        {"name", "solvane-pelora_0.5.0_amd64.deb"}, {"bodyBase64", testing::to_base64(served)}, {"chunkSize", 16384}};
    if (serving.is_object()) package.update(serving);
    server_->control(HttpMethod::post, "/__standin/update/package", package);
    publish(Json{{"version", "0.5.0"},
                 {"platforms",
                  {{"linux-x86_64-deb",
                    {{"url", server_->http_base() + "/downloads/solvane-pelora_0.5.0_amd64.deb"},
                     {"signature", testing::to_base64(signature_text)}}}}}});
    ASSERT_TRUE(check().ok);
  }

  // This application's package of `version` around `payload_size` random bytes.
  std::string release_package(std::size_t payload_size, unsigned seed, std::string_view version = "0.5.0",
                              std::string_view name = kApplicationPackageName) {
    return testing::make_deb(work_.path(), name, version, random_bytes(payload_size, seed));
  }

  // A package signed by `key` as `signed_bytes`, written where minisign can read it.
  std::string signature_for(const std::string& signed_bytes, const MinisignKey& key, bool legacy = false) {
    const auto file = work_.path() / ("signed-" + std::to_string(files_++));
    testing::write_file_bytes(file, signed_bytes);
    return testing::minisign_signature(key, file, legacy);
  }

  Answer check() { return update_check(state_, CommandArgs("update_check", Json::object())); }
  Answer install() {
    const Json args{{"onEvent", {{"__channel", kChannel}}}};
    return update_install(state_, CommandArgs("update_install", args));
  }

  // The messages that reached the page's channel, in order.
  std::vector<Json> channel_messages() {
    drain_page();
    const std::string prefix = "window.__PELORA_INTERNALS__?.channel(" + std::to_string(kChannel) + ",";
    std::vector<Json> messages;
    for (const auto& script : page_.scripts) {
      if (!script.starts_with(prefix)) continue;
      messages.push_back(Json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 1)));
    }
    return messages;
  }
  static void drain_page() {
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
  }

  bool downloads_left() const {
    const auto root = work_.path() / "updates";
    return std::filesystem::exists(root) && !std::filesystem::is_empty(root);
  }

  std::shared_ptr<const PendingUpdate> pending() { return *update().pending.lock().value(); }

  static StandinServer* server_;
  static TempDir* keys_folder_;
  static MinisignKey* key_;
  static MinisignKey* other_key_;

  TempDir work_;
  RecordingPage page_;
  AppState state_;
  std::shared_ptr<RecordingInstaller> installer_ = std::make_shared<RecordingInstaller>();
  std::shared_ptr<RecordingRestarter> restarter_ = std::make_shared<RecordingRestarter>();
  int files_ = 0;
};

StandinServer* UpdateTest::server_ = nullptr;
TempDir* UpdateTest::keys_folder_ = nullptr;
MinisignKey* UpdateTest::key_ = nullptr;
MinisignKey* UpdateTest::other_key_ = nullptr;

// -- update_check ---------------------------------------------------------------------

TEST_F(UpdateTest, OffersOnlyANewerVersionAndKeepsWhatTheLastCheckFound) {
  const struct {
    const char* offered;
    bool newer;
  } cases[] = {
      {"0.4.9", true},  {"0.5.0-beta.1", true},
      {"0.4.8", false}, {"0.4.8-rc.1", false},  // a pre-release ranks below its release
      {"0.4.7", false}, {"0.4.8+rebuild.2", false},
  };
  for (const auto& c : cases) {
    publish(release(c.offered));
    const Answer answer = check();
    ASSERT_TRUE(answer.ok) << c.offered << " " << answer.json;
    if (c.newer) {
      EXPECT_EQ(answer.json, R"({"currentVersion":"0.4.8","version":")" + std::string(c.offered) +
                                 R"(","notes":"Bản sửa lỗi","pubDate":"2026-12-01T08:00:00Z","forceUpdate":false})");
      ASSERT_NE(pending(), nullptr);
      EXPECT_EQ(pending()->version, c.offered);
    } else {
      EXPECT_EQ(answer.json, "null") << c.offered;
      EXPECT_EQ(pending(), nullptr) << "a check that finds nothing drops the kept update";
    }
  }
  // Nothing published at all: the service answers 204.
  publish(release("0.9.0"));
  ASSERT_TRUE(check().ok);
  publish(nullptr);
  EXPECT_EQ(check().json, "null");
  EXPECT_EQ(pending(), nullptr);
}

TEST_F(UpdateTest, AsksTheUpdateAddressForThisPlatformAndNotTheBackendOverride) {
  testing::ScopedEnv backend("PELORA_BACKEND_URL", "http://127.0.0.1:9");
  publish(release("0.4.9"));
  ASSERT_TRUE(check().ok);
  const Json requests = server_->requests("/api/desktop/updates/linux/x86_64/0.4.8");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["query"], "bundle_type=deb&channel=stable");
  EXPECT_EQ(requests[0]["headers"]["accept"], "application/json");
}

TEST_F(UpdateTest, WritesNotesDatesAndTheForcedFlagOnlyFromWellFormedMembers) {
  const struct {
    Json extra;
    const char* notes;  // the UpdateInfo's JSON text of each member
    const char* pub_date;
    const char* force;
  } cases[] = {
      {Json{{"notes", " \n\t "}}, "null", R"("2026-12-01T08:00:00Z")", "false"},
      {Json{{"notes", "  Sửa lỗi bản đồ"}}, R"("  Sửa lỗi bản đồ")", R"("2026-12-01T08:00:00Z")", "false"},
      {Json{{"notes", nullptr}, {"pub_date", nullptr}}, "null", "null", "false"},
      {Json{{"pub_date", "1 tháng 12"}}, R"("Bản sửa lỗi")", R"("1 tháng 12")", "false"},
      {Json{{"pub_date", 20261201}}, R"("Bản sửa lỗi")", "null", "false"},
      {Json{{"force_update", true}}, R"("Bản sửa lỗi")", R"("2026-12-01T08:00:00Z")", "true"},
      {Json{{"force_update", "true"}}, R"("Bản sửa lỗi")", R"("2026-12-01T08:00:00Z")", "false"},
  };
  for (const auto& c : cases) {
    Json document = release("0.5.0", c.extra);
    for (const char* key : {"notes", "pub_date"}) {
      if (c.extra.contains(key) && c.extra[key].is_null()) document.erase(key);  // absent
    }
    publish(document);
    const Answer answer = check();
    const Json info = Json::parse(answer.json);
    EXPECT_EQ(info["notes"].dump(), c.notes) << c.extra;
    EXPECT_EQ(info["pubDate"].dump(), c.pub_date) << c.extra;
    EXPECT_EQ(info["forceUpdate"].dump(), c.force) << c.extra;
  }
}

TEST_F(UpdateTest, TakesThePackageOfThisPlatform) {
  const Json platform_entry{{"url", "http://127.0.0.1/linux.deb"}, {"signature", "c2ln"}};
  publish(release("0.5.0", Json{{"platforms",
                                 {{"windows-x86_64", {{"url", "http://127.0.0.1/x.msi"}, {"signature", "x"}}},
                                  {"linux-x86_64", {{"url", "http://127.0.0.1/plain.deb"}, {"signature", "p"}}},
                                  {"linux-x86_64-deb", platform_entry}}}}));
  ASSERT_TRUE(check().ok);
  EXPECT_EQ(pending()->url, "http://127.0.0.1/linux.deb");
  EXPECT_EQ(pending()->signature, "c2ln");

  Json document = release("0.5.0", Json{{"platforms", {{"windows-x86_64", platform_entry}}}});
  document.erase("url");
  publish(document);
  EXPECT_EQ(check().json, R"("the `url` field was not set on the updater response")");
  document = release("0.5.0");
  document.erase("signature");
  publish(document);
  EXPECT_EQ(check().json, R"("the `signature` field was not set on the updater response")");
}

TEST_F(UpdateTest, AFailedCheckKeepsTheUpdateFoundBefore) {
  publish(release("0.4.9"));
  ASSERT_TRUE(check().ok);
  const auto kept = pending();

  const std::string path = "/api/desktop/updates/linux/x86_64/0.4.8";
  server_->script(Json::array({{{"path", path}, {"status", 500}, {"json", {{"message", "down"}}}}}));
  EXPECT_EQ(check().json, R"("Could not fetch a valid release JSON from the remote")");
  server_->script(Json::array({{{"path", path}, {"status", 200}, {"body", "<html>maintenance</html>"}}}));
  EXPECT_EQ(check().json, R"("Could not fetch a valid release JSON from the remote")");
  publish(Json{{"version", "soon"}});
  EXPECT_EQ(check().json, R"("Could not fetch a valid release JSON from the remote")");
  // Nested deeper than any release document: refused before it is read, not a crash.
  for (const std::string& deep :
       {std::string(200'000, '['), "{\"version\":" + std::string(200'000, '[') + std::string(200'000, ']') + "}"}) {
    server_->script(
        Json::array({{{"path", path}, {"status", 200}, {"body", deep}, {"contentType", "application/json"}}}));
    EXPECT_EQ(check().json, R"("Could not fetch a valid release JSON from the remote")");
  }
  EXPECT_EQ(pending(), kept);

  UpdaterSettings settings = update().updater->settings;
  settings.check_limit = std::chrono::milliseconds(300);
  auto slow = std::make_shared<Updater>(*update().updater);
  slow->settings = settings;
  auto state = std::make_shared<UpdateState>(slow);
  *state->pending.lock().value() = kept;
  state_.update = state;
  server_->script(Json::array({{{"path", path}, {"delayMs", 1500}}}));
  const Answer late = check();
  EXPECT_FALSE(late.ok);
  EXPECT_NE(late.json.find("timed out"), std::string::npos) << late.json;
  EXPECT_EQ(pending(), kept);
}

TEST_F(UpdateTest, RefusesAnUpdateAddressThatIsNoAddress) {
  UpdaterSettings settings = update().updater->settings;
  settings.base_address = "::not an address";
  make_state(settings);
  const Answer answer = check();
  EXPECT_FALSE(answer.ok);
  EXPECT_TRUE(Json::parse(answer.json).get<std::string>().starts_with("Địa chỉ cập nhật không hợp lệ: "))
      << answer.json;
}

TEST_F(UpdateTest, ACheckDuringAnInstallAnswersButLeavesTheKeptUpdate) {
  publish(release("0.4.9"));
  ASSERT_TRUE(check().ok);
  const auto kept = pending();
  update().installing = true;
  publish(release("0.6.0"));
  const Answer answer = check();
  EXPECT_NE(answer.json.find(R"("version":"0.6.0")"), std::string::npos);
  EXPECT_EQ(pending(), kept);
  update().installing = false;
}

// -- update_install -------------------------------------------------------------------

TEST_F(UpdateTest, InstallsAVerifiedPackageWithItsEventsInOrderThenRestarts) {
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy Ed" : "prehashed ED");
    page_.scripts.clear();
    installer_->packages.clear();
    installer_->signatures.clear();
    const std::string package = release_package(50000, legacy ? 2 : 1);
    const std::string signature = signature_for(package, *key_, legacy);
    offer_package(package, signature);

    const Answer answer = install();
    EXPECT_TRUE(answer.ok) << answer.json;
    ASSERT_EQ(installer_->packages.size(), 1u);
    EXPECT_EQ(installer_->packages[0], package);
    EXPECT_EQ(installer_->signatures[0], testing::to_base64(signature)) << "the helper verifies it again";
    EXPECT_EQ(installer_->versions[0], "0.5.0") << "and checks the copy's version again";
    EXPECT_TRUE(installer_->problems.empty()) << installer_->problems.front();
    EXPECT_FALSE(update().installing);
    EXPECT_FALSE(restarter_->downloads_left) << "the package goes before the restart";

    const auto messages = channel_messages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages.front().dump(),
              R"({"data":{"contentLength":)" + std::to_string(package.size()) + R"(},"event":"started"})");
    std::uint64_t received = 0;
    for (std::size_t i = 1; i + 1 < messages.size(); ++i) {
      EXPECT_EQ(messages[i]["event"], "progress");
      received += messages[i]["data"]["chunkLength"].get<std::uint64_t>();
    }
    EXPECT_EQ(received, package.size());
    EXPECT_EQ(messages.back().dump(), R"({"event":"finished"})");
  }
  EXPECT_EQ(restarter_->restarts, 2);
  const auto requests = server_->requests("/downloads/solvane-pelora_0.5.0_amd64.deb");
  EXPECT_EQ(requests.back()["headers"]["accept"], "application/octet-stream");
}

TEST_F(UpdateTest, SendsTheEventsInTheirRecordOrder) {
  // The page reads the messages as written: "event" before "data".
  const std::string package = release_package(100, 3);
  ASSERT_LT(package.size(), 16384u) << "one read of the body";
  offer_package(package, signature_for(package, *key_), Json{{"lengthless", true}});
  ASSERT_TRUE(install().ok);
  drain_page();
  const std::string prefix = "window.__PELORA_INTERNALS__?.channel(41,";
  ASSERT_EQ(page_.scripts.size(), 3u);
  EXPECT_EQ(page_.scripts[0], prefix + R"({"event":"started","data":{"contentLength":null}}))");
  EXPECT_EQ(page_.scripts[1],
            prefix + R"({"event":"progress","data":{"chunkLength":)" + std::to_string(package.size()) + "}})");
  EXPECT_EQ(page_.scripts[2], prefix + R"({"event":"finished"}))");
}

TEST_F(UpdateTest, NeverInstallsAPackageThatFailsVerification) {
  const std::string package = release_package(30000, 4);
  std::string tampered = package;
  tampered[12345] = static_cast<char>(tampered[12345] ^ 0x01);
  const std::string good = signature_for(package, *key_);

  // Lines of a signature file: comment, signature, trusted comment, global signature.
  const std::string other_comment = with_line(good, 2, "trusted comment: solvane-pelora 9.9.9");
  const std::string other_algorithm = with_algorithm(good, 'X');

  const struct {
    const char* name;
    std::string served;
    std::string signature;
    const char* error;
  } cases[] = {
      {"a tampered byte", tampered, good, "The signature verification failed"},
      {"another key", package, signature_for(package, *other_key_),
       "The signature was created with a different key than the one provided"},
      {"a truncated signature", package, good.substr(0, good.size() / 2), "Invalid encoding in minisign data"},
      {"a changed trusted comment", package, other_comment, "The signature verification failed"},
      {"an unknown algorithm", package, other_algorithm, "Unexpected signature algorithm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page_.scripts.clear();
    offer_package(c.served, c.signature);
    const auto kept = pending();
    const Answer answer = install();
    EXPECT_EQ(answer.json, Json(c.error).dump());
    EXPECT_TRUE(installer_->packages.empty());
    EXPECT_FALSE(downloads_left()) << "a package that fails verification is deleted";
    EXPECT_FALSE(update().installing);
    EXPECT_EQ(pending(), kept) << "the same update can be tried again";
    const auto messages = channel_messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back()["event"], "finished") << "verification comes after the whole download";
  }
  EXPECT_EQ(restarter_->restarts, 0);

  // After all that, the right package still installs.
  offer_package(package, good);
  EXPECT_TRUE(install().ok);
  EXPECT_EQ(installer_->packages.size(), 1u);
}

TEST_F(UpdateTest, AKeySettingOfAnotherAlgorithmVerifiesNothing) {
  const std::string package = release_package(1000, 9);
  UpdaterSettings settings = update().updater->settings;
  settings.public_key = testing::to_base64(with_algorithm(testing::read_file_text(key_->public_file), 'D'));
  make_state(settings);
  offer_package(package, signature_for(package, *key_));
  EXPECT_EQ(install().json, R"("This signature algorithm is not supported by this implementation")");
  settings.public_key = "";  // a build without the release key
  make_state(settings);
  offer_package(package, signature_for(package, *key_));
  EXPECT_EQ(install().json, R"("Invalid encoding in minisign data")");
  EXPECT_TRUE(installer_->packages.empty());
}

TEST_F(UpdateTest, AStalledDownloadEndsAsAConnectionFailure) {
  const std::string package = random_bytes(40000, 5);
  offer_package(package, signature_for(package, *key_), Json{{"stallAfter", 20000}, {"stallMs", 4000}});
  const auto started = std::chrono::steady_clock::now();
  const Answer answer = install();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  EXPECT_EQ(answer.json, R"("Connection stalled: nothing received for 1 second")");
  EXPECT_FALSE(update().installing) << "the next try can start";
  EXPECT_TRUE(installer_->packages.empty());
  EXPECT_FALSE(downloads_left());
  const auto messages = channel_messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front()["event"], "started");
  EXPECT_NE(messages.back()["event"], "finished");
}

TEST_F(UpdateTest, RefusesAPackageLargerThanTheCap) {
  const std::string package = random_bytes(40000, 6);
  for (const bool lengthless : {false, true}) {
    UpdaterSettings settings = update().updater->settings;
    settings.max_package_bytes = 30000;
    make_state(settings);
    offer_package(package, signature_for(package, *key_), Json{{"lengthless", lengthless}});
    EXPECT_EQ(install().json, R"("The update package is larger than the limit of 30000 bytes")") << lengthless;
    EXPECT_TRUE(installer_->packages.empty());
    EXPECT_FALSE(downloads_left());
    EXPECT_FALSE(update().installing);
  }
}

TEST_F(UpdateTest, FailsBeforeAnyEventWithoutAnUpdateOrAPackage) {
  EXPECT_EQ(install().json, Json(kNoUpdate).dump());

  offer_package("x", "unused");
  server_->script(Json::array({{{"pathPrefix", "/downloads/"}, {"status", 404}, {"body", "gone"}}}));
  EXPECT_EQ(install().json, R"("Download request failed with status: 404 Not Found")");
  EXPECT_TRUE(channel_messages().empty());
  EXPECT_FALSE(update().installing);
}

TEST_F(UpdateTest, OneInstallAtATime) {
  // A slow download holds the flag; a second install meanwhile fails at once, and once
  // the first has ended a third goes ahead.
  const std::string package = release_package(40000, 10);
  offer_package(package, signature_for(package, *key_), Json{{"chunkSize", 4000}, {"chunkDelayMs", 100}});
  Answer first;
  std::thread running([&] { first = install(); });
  ASSERT_TRUE(testing::wait_for([&] { return update().installing.load(); }, std::chrono::seconds(5)));
  EXPECT_EQ(install().json, R"("Bản cập nhật đang được cài")");
  running.join();
  EXPECT_TRUE(first.ok) << first.json;
  EXPECT_TRUE(install().ok);
  EXPECT_EQ(installer_->packages.size(), 2u);
  EXPECT_EQ(server_->count("/downloads/solvane-pelora_0.5.0_amd64.deb"), 2u);

  offer_package("x", "unused");
  update().installing = true;  // another install is running
  EXPECT_EQ(install().json, R"("Bản cập nhật đang được cài")");
  EXPECT_TRUE(update().installing) << "the flag belongs to the other install";
  EXPECT_EQ(server_->count("/downloads/solvane-pelora_0.5.0_amd64.deb"), 2u) << "refused without a request";
  update().installing = false;
}

// What is not a package at all was never the maker's package, signed or not: a harbour's
// sign-in page or a filter's refusal answered with 200 in its place fails the download, so
// the page asks again and never takes the release for refused.
TEST_F(UpdateTest, WhatIsNoPackageFailsTheDownloadWithoutARefusal) {
  const std::string package = release_package(1000, 16);
  const std::string good = signature_for(package, *key_);
  const std::string page = "<!DOCTYPE html><html><body>Sign in to the harbour Wi-Fi</body></html>";
  const std::string blocked = R"({"error":"blocked"})";
  const std::string other_archive = "!<arch>\ncontrol.tar.gz  0           0     0     100644  0         `\n";
  const struct {
    const char* name;
    std::string served;
    std::string signature;
  } cases[] = {
      {"a sign-in page", page, good},
      {"a filter's JSON", blocked, good},
      {"an empty body, signed", "", signature_for("", *key_)},
      {"a signed file that is no package", random_bytes(2000, 15), signature_for(random_bytes(2000, 15), *key_)},
      {"another archive", other_archive, good},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page_.scripts.clear();
    offer_package(c.served, c.signature);
    const auto kept = pending();
    EXPECT_EQ(install().json, Json(kDownloadNotAPackage).dump());
    EXPECT_TRUE(installer_->packages.empty());
    EXPECT_FALSE(downloads_left());
    EXPECT_FALSE(update().installing);
    EXPECT_EQ(pending(), kept) << "the same update can be tried again";
    const auto messages = channel_messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back()["event"], "finished");
  }
  offer_package(package, good);
  EXPECT_TRUE(install().ok) << "the package itself, once it comes";
}

// A genuinely signed package is still only the release it says it is: whoever answers
// for the update service could advertise any version, forced, with an older package.
// Refused before the installer (and its password prompt), the update kept for the page.
TEST_F(UpdateTest, RefusesASignedPackageThatIsNotTheAdvertisedRelease) {
  const struct {
    const char* name;
    std::string package;
    const char* advertised;
    std::string_view error;
  } cases[] = {
      {"another package's name", release_package(2000, 11, "0.5.0", "solvane-pelora-maps"), "0.5.0",
       kPackageOfAnotherApp},
      {"another version", release_package(2000, 12, "0.5.1"), "0.5.0", kPackageOtherVersion},
      {"an older package as a forced 99.0.0", release_package(2000, 13, "0.4.7"), "99.0.0", kPackageOtherVersion},
      {"the installed version as a forced 99.0.0", release_package(2000, 14, "0.4.8"), "99.0.0", kPackageOtherVersion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->control(HttpMethod::post, "/__standin/update/package",
                     Json{{"name", "p.deb"}, {"bodyBase64", testing::to_base64(c.package)}});
    publish(Json{{"version", c.advertised},
                 {"force_update", true},
                 {"url", server_->http_base() + "/downloads/p.deb"},
                 {"signature", testing::to_base64(signature_for(c.package, *key_))}});
    ASSERT_TRUE(check().ok);
    const auto kept = pending();
    EXPECT_EQ(install().json, Json(c.error).dump());
    EXPECT_TRUE(installer_->packages.empty());
    EXPECT_FALSE(downloads_left());
    EXPECT_FALSE(update().installing);
    EXPECT_EQ(pending(), kept);
  }
  EXPECT_EQ(restarter_->restarts, 0);
}

TEST_F(UpdateTest, AnInstallerFailureIsTheAnswerAndNothingRestarts) {
  const std::string package = release_package(1000, 7);
  offer_package(package, signature_for(package, *key_));
  installer_->failure = "apt-get install failed with status 100: E: Unable to locate package";
  EXPECT_EQ(install().json, R"("apt-get install failed with status 100: E: Unable to locate package")");
  EXPECT_EQ(restarter_->restarts, 0);
  EXPECT_FALSE(update().installing);
  EXPECT_NE(pending(), nullptr);
}

TEST_F(UpdateTest, TheChannelArgumentIsRequired) {
  const Answer answer = update_install(state_, CommandArgs("update_install", Json{{"onEvent", 5}}));
  EXPECT_EQ(answer.json, R"("invalid args `onEvent` for command `update_install`: invalid type: expected a channel")");
}

// -- over TLS, as in the field ---------------------------------------------------------

// The built-in protocol rule (https only) with the stand-in's TLS port and a test
// certificate authority: the check, the download and the install work end to end, and
// a package offered over plain http is refused.
TEST(UpdateOverTls, ChecksDownloadsAndInstallsOverHttpsOnly) {
  StandinServer server(/*with_tls=*/true);
  TempDir work;
  const MinisignKey key = testing::make_minisign_key(work.path(), "release");
  const std::string package = testing::make_deb(work.path(), kApplicationPackageName, "0.5.0", random_bytes(20000, 8));
  testing::write_file_bytes(work.path() / "package.deb", package);
  const std::string signature = testing::minisign_signature(key, work.path() / "package.deb");
  server.control(HttpMethod::post, "/__standin/update/package",
                 Json{{"name", "p.deb"}, {"bodyBase64", testing::to_base64(package)}});

  auto updater = std::make_shared<Updater>();
  updater->settings = built_in_updater_settings();
  updater->settings.base_address = server.https_base();
  updater->settings.public_key = key.public_base64;
  updater->settings.current_version = "0.4.8";
  updater->settings.extra_ca_file = server.ca_file();
  updater->settings.download_root = work.path() / "updates";
  auto installer = std::make_shared<RecordingInstaller>();
  auto restarter = std::make_shared<RecordingRestarter>();
  updater->installer = installer;
  updater->restarter = restarter;
  AppState state;
  state.update = std::make_shared<UpdateState>(updater);
  const Json channel{{"onEvent", {{"__channel", kChannel}}}};

  for (const std::string& base : {server.http_base(), server.https_base()}) {
    server.control(HttpMethod::post, "/__standin/update/release",
                   Json{{"document",
                         {{"version", "0.5.0"},
                          {"url", base + "/downloads/p.deb"},
                          {"signature", testing::to_base64(signature)}}}});
    ASSERT_TRUE(update_check(state, CommandArgs("update_check", Json::object())).ok);
    const Answer answer = update_install(state, CommandArgs("update_install", channel));
    if (base == server.http_base()) {
      EXPECT_FALSE(answer.ok);
      EXPECT_NE(answer.json.find(R"(Protocol \"http\" not supported)"), std::string::npos) << answer.json;
      EXPECT_TRUE(installer->packages.empty());
    } else {
      EXPECT_TRUE(answer.ok) << answer.json;
      ASSERT_EQ(installer->packages.size(), 1u);
      EXPECT_EQ(installer->packages[0], package);
      EXPECT_EQ(restarter->restarts, 1);
    }
  }
}

// -- pieces ---------------------------------------------------------------------------

TEST(UpdatePieces, ReadsTheContentLengthAsAnUnsignedDecimal) {
  const struct {
    const char* header;
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"0", 0},
      {"123", 123},
      {"+123", 123},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-1", std::nullopt},
      {"1 2", std::nullopt},
      {"12a", std::nullopt},
      {"++1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(read_content_length(c.header), c.value) << c.header;
}

TEST(UpdatePieces, HandsThePackageToTheHelperThroughPkexecUnlessAlreadyRoot) {
  const std::filesystem::path helper = "/usr/libexec/solvane-pelora/pelora-install-update";
  const std::filesystem::path package = "/home/fisher/.cache/qx.solvane.pelora/updates/download-a1B2c3/u.deb";
  EXPECT_EQ(platform::helper_install_command(helper, package, "c2ln", "0.5.0", false),
            (std::vector<std::string>{"/usr/bin/pkexec", helper.string(), package.string(), "c2ln", "0.5.0"}));
  EXPECT_EQ(platform::helper_install_command(helper, package, "c2ln", "0.5.0", true),
            (std::vector<std::string>{helper.string(), package.string(), "c2ln", "0.5.0"}));
}

// The helper's failure comes back as its last line; arguments travel one by one, never
// through a shell.
TEST(UpdatePieces, TheHelperInstallerReportsTheHelpersReason) {
  TempDir folder;
  const auto marker = folder.path() / "shell-ran";
  const auto helper = folder.path() / "helper";
  testing::write_file_bytes(
      helper, "#!/bin/sh\necho \"installing $1\" >&2\necho \"The signature verification failed\" >&2\nexit 1\n");
  std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
  if (geteuid() != 0) GTEST_SKIP() << "without root the installer would ask pkexec for a password";
  platform::HelperPackageInstaller installer(helper);
  const Status installed =
      installer.install(folder.path() / ("u $(touch " + marker.string() + ").deb"), "c2ln", "0.5.0");
  EXPECT_EQ(installed.ok() ? "" : installed.error(), "The signature verification failed");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(UpdatePieces, NamesTheBuildsArchitectureAndPlatformKeys) {
  const UpdaterSettings settings = built_in_updater_settings();
  EXPECT_EQ(settings.target, "linux");
  EXPECT_EQ(settings.bundle_type, "deb");
  EXPECT_EQ(settings.channel, "stable");
  EXPECT_EQ(settings.protocols, "https");
  EXPECT_EQ(settings.check_limit, std::chrono::seconds(20));
  EXPECT_EQ(settings.stall_limit, std::chrono::seconds(60));
#if defined(__x86_64__)
  EXPECT_EQ(settings.arch, "x86_64");
  EXPECT_EQ(platform_key(settings, true), "linux-x86_64-deb");
  EXPECT_EQ(platform_key(settings, false), "linux-x86_64");
#endif
  auto address = update_address(settings);
  ASSERT_TRUE(address.ok()) << address.error();
  EXPECT_EQ(*address, std::string(PELORA_UPDATE_BASE_URL) + "/api/desktop/updates/linux/" + settings.arch + "/" +
                          PELORA_VERSION + "?bundle_type=deb&channel=stable");
}

// An end-to-end run may point the updater at a stand-in on loopback, and nowhere else.
TEST(UpdatePieces, AnEndToEndRunNamesOnlyALoopbackUpdateService) {
  struct Case {
    const char* address;
    const char* key;
    std::optional<std::string> taken;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:40123", "a2V5", "http://127.0.0.1:40123"},
      {"https://127.0.0.1:8443//", "a2V5", "https://127.0.0.1:8443"},
      {"http://127.0.0.1", "a2V5", "http://127.0.0.1"},
      {"http://127.0.0.1:40123", "", std::nullopt},
      {"http://127.0.0.1:40123", nullptr, std::nullopt},
      {nullptr, "a2V5", std::nullopt},
      {"http://127.0.0.1.example:80", "a2V5", std::nullopt},
      {"http://127.0.0.1:80@updates.example", "a2V5", std::nullopt},
      {"http://127.0.0.1:80/path", "a2V5", std::nullopt},
      {"http://127.0.0.1:", "a2V5", std::nullopt},
      {"http://127.0.0.1:1234567", "a2V5", std::nullopt},
      {"http://localhost:80", "a2V5", std::nullopt},
      {"ftp://127.0.0.1:21", "a2V5", std::nullopt},
      {"http://10.0.0.1:80", "a2V5", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto settings = read_end_to_end_update_settings(c.address, c.key);
    const std::string label = c.address ? c.address : "(none)";
    ASSERT_EQ(settings.has_value(), c.taken.has_value()) << label;
    if (settings) {
      EXPECT_EQ(settings->base_address, *c.taken) << label;
      EXPECT_EQ(settings->public_key, "a2V5");
    }
  }
}

}  // namespace
}  // namespace pelora
