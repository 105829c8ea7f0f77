/*
 * Follows the links configuration from JSON text to the file on disk and back. The first tests
 * work on text and values alone and fix the written form and the wording of refusals; the fixture
 * tests then load, save and set aside real files in a temporary folder, with fake workers behind
 * the manager. A load that meets a damaged file answers with the defaults, marks the file as
 * unreadable and leaves it alone; that mark, set on the manager, makes the next save keep the file
 * under a free name before writing the new one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>

#include "app/links/links_config_file.h"
#include "app/links/links_config_json.h"
#include "app/links/links_config_save.h"
#include "app/tests/limited_thread.h"
#include "app/tests/links_fakes.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

void write_file(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Must stay equal to ais-links.golden.json, which is compared byte for byte. The two sources
// differ in kind, in `enabled` and in the optional members they fill, so both present and absent
// members are written.
LinksConfig golden_config() {
  LinksConfig config;
  config.auto_udp = false;
  config.tcp_ports = {};
  config.extra_hosts = {"mux.local"};
  ManualSource wifi;
  wifi.id = "tcp:192.168.4.1:10110";
  wifi.kind = SourceKind::tcp;
  wifi.host = "192.168.4.1";
  wifi.port = 10110;
  wifi.label = "Bộ chia Wi-Fi";
  ManualSource serial;
  serial.id = "serial:/dev/ttyUSB0";
  serial.kind = SourceKind::serial;
  serial.enabled = false;
  serial.path = "/dev/ttyUSB0";
  serial.baud = 4800;
  config.sources = {wifi, serial};
  return config;
}

TEST(LinksConfigText, WrittenFormMatchesTheGoldenFile) {
  const std::string golden = testing::read_file_text(std::filesystem::path(PELORA_TEST_DATA) / "ais-links.golden.json");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(links_config_file_text(golden_config()), golden);
  auto read_back = links_config_from_text(golden);
  ASSERT_TRUE(read_back.ok()) << read_back.error();
  EXPECT_EQ(*read_back, golden_config());
}

TEST(LinksConfigText, ReaderTable) {
  // Begins with the defaults, so a row also checks that each member its text leaves out keeps its
  // default.
  auto with = [](auto change) {
    LinksConfig c;
    change(c);
    return c;
  };
  auto udp_source = [](std::string id) {
    ManualSource s;
    s.id = std::move(id);
    s.port = 10110;
    return s;
  };
  struct Case {
    const char* name;
    const char* text;
    std::optional<LinksConfig> want;  // none: refused with `error`
    std::string error;
  };
  // Columns count from 1. A wrong number is reported at the character after it: 70000 fills
  // columns 15 to 19 and the error names 20, unless the text ends there, as with 42 at column 2. A
  // wrong null or string is reported at its own last character, so null in columns 14 to 17 gives
  // 17. A missing member is placed at the closing brace, a duplicate at the closing quote of its
  // second name. Records given as arrays are filled in order and may stop early, but ten elements
  // are too many.
  const Case cases[] = {
      {"empty object", "{}", LinksConfig{}, ""},
      {"one switch", " {\"autoUdp\": false}\n\n", with([](auto& c) { c.auto_udp = false; }), ""},
      {"unknown members ignored", R"({"theme": {"x": [1]}, "autoSerial": false})",
       with([](auto& c) { c.auto_serial = false; }), ""},
      {"record as array", "[false, true, [7]]", with([](auto& c) { c.auto_connect = false, c.udp_ports = {7}; }), ""},
      {"kind as object", R"({"sources": [{"kind": {"udp": null}, "port": 10110, "id": "a"}]})",
       with([&](auto& c) { c.sources = {udp_source("a")}; }), ""},
      {"source as array", R"({"sources": [["a", "udp", true, null, 10110]]})",
       with([&](auto& c) { c.sources = {udp_source("a")}; }), ""},
      {"null optional members", R"({"sources": [{"kind": "udp", "port": 10110, "label": null, "host": null}]})",
       with([&](auto& c) { c.sources = {udp_source("")}; }), ""},
      {"duplicate member", "{\n  \"autoUdp\": true,\n  \"autoUdp\": false\n}", std::nullopt,
       "duplicate field `autoUdp` at line 3 column 11"},
      {"duplicate inside a source", R"({"sources": [{"kind": "udp", "kind": "tcp"}]})", std::nullopt,
       "duplicate field `kind` at line 1 column 35"},
      {"kind missing", "{\"sources\": [{\"port\": 1}]}", std::nullopt, "missing field `kind` at line 1 column 24"},
      {"unknown kind", R"({"sources": [{"kind": "bluetooth"}]})", std::nullopt,
       "unknown variant `bluetooth`, expected one of `udp`, `tcp`, `serial`, `gpsd` at line 1 column 33"},
      {"null list", R"({"udpPorts": null})", std::nullopt,
       "invalid type: null, expected a sequence at line 1 column 17"},
      {"fractional port", "{\"tcpPorts\": [10110.0]}", std::nullopt,
       "invalid type: floating point `10110.0`, expected u16 at line 1 column 22"},
      {"port too large", "{\"udpPorts\": [70000]}", std::nullopt,
       "invalid value: integer `70000`, expected u16 at line 1 column 20"},
      {"negative baud", "{\"serialBauds\": [-1]}", std::nullopt,
       "invalid value: integer `-1`, expected u32 at line 1 column 20"},
      {"switch as text", R"({"autoConnect": "yes"})", std::nullopt,
       "invalid type: string \"yes\", expected a boolean at line 1 column 21"},
      {"not a record", "42", std::nullopt,
       "invalid type: integer `42`, expected struct LinksConfig at line 1 column 2"},
      {"array too long", "[true,true,[],true,[],true,[],[],[],1]", std::nullopt,
       "invalid length 10, expected fewer elements in array at line 1 column 38"},
      {"trailing text", "{} x", std::nullopt, ""},
      {"truncated", "{\"autoUdp\": tr", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    auto read = links_config_from_text(c.text);
    if (c.want) {
      ASSERT_TRUE(read.ok()) << c.name << ": " << read.error();
      EXPECT_EQ(*read, *c.want) << c.name;
      continue;
    }
    ASSERT_FALSE(read.ok()) << c.name;
    if (!c.error.empty()) {
      EXPECT_EQ(read.error(), c.error) << c.name;
    } else {
      EXPECT_NE(read.error().find("line 1"), std::string::npos) << c.name << ": " << read.error();
    }
  }
}

TEST(LinksConfigText, ArgumentReasonsCarryNoPosition) {
  // The same rules applied to a parsed value have no text to point into, so the reason ends where
  // the table's row for the same content goes on with a line and column.
  const auto read = links_config_from_value(Json::parse(R"({"sources": [{"port": 1}]})"));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "missing field `kind`");
  EXPECT_EQ(links_config_from_value(Json("x")).error(), "invalid type: string \"x\", expected struct LinksConfig");
}

// store_ is opened inside folder_, so folder_ must stay declared before it: members are built in
// order of declaration.
class LinksConfigFileTest : public ::testing::Test {
 protected:
  LinksConfigFileTest() : store_(*open_ais_store(folder_ / "ais.sqlite3")) {}

  LoadedLinksConfig load() {
    lines_.clear();
    return load_links_config(file(), [this](std::string_view line) { lines_.emplace_back(line); });
  }
  std::filesystem::path file() const { return folder_ / "ais-links.json"; }

  testing::TempFolder folder_;
  AisStore store_;
  std::vector<std::string> lines_;
};

TEST_F(LinksConfigFileTest, MissingFileGivesTheDefaultsSilentlyAndIsNotCreated) {
  const auto loaded = load();
  EXPECT_EQ(loaded.config, default_links_config());
  EXPECT_FALSE(loaded.unreadable);
  EXPECT_TRUE(lines_.empty());
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(LinksConfigFileTest, ProblemsGiveTheDefaultsWithOneLine) {
  const std::string shown = file().string();
  struct Case {
    std::string text;
    std::string line_start;
  };
  // Only the beginning of each line is compared. The second text decodes, but its source has no
  // port; having no label either, it is called "mới". In the third, byte C3 needs a continuation
  // byte and 28 is not one. The 129 nested lists make 131 levels with the object and the
  // extraHosts list around them. The last text is valid JSON, refused for its size alone: 2 +
  // (1048576 - 1) = 1048577 bytes, one over the limit.
  const Case cases[] = {
      {"{\"sources\": [{\"port\": 1}]}", "AIS links: Tệp cấu hình " + shown + " bị hỏng: missing field `kind`"},
      {"{\"sources\": [{\"kind\": \"udp\"}]}",
       "AIS links: " + shown + ": Nguồn UDP \"mới\" cần số cổng từ 1 đến 65535"},
      {"{\"extraHosts\": [\"\xC3\x28\"]}",
       "AIS links: Không đọc được " + shown + ": nội dung không phải văn bản UTF-8 hợp lệ"},
      // Hostile sizes and shapes: the start must neither hang nor run out of stack.
      {std::string(200000, '['), "AIS links: Tệp cấu hình " + shown + " bị hỏng: nested deeper than 128 levels"},
      {"{\"extraHosts\": [" + std::string(129, '[') + std::string(129, ']') + "]}",
       "AIS links: Tệp cấu hình " + shown + " bị hỏng: nested deeper than 128 levels"},
      {"{}" + std::string(kMaxLinksConfigBytes - 1, ' '),
       "AIS links: Tệp cấu hình " + shown + " bị hỏng: tệp lớn hơn 1048576 byte"},
  };
  for (const auto& c : cases) {
    write_file(file(), c.text);
    const auto loaded = load();
    EXPECT_EQ(loaded.config, default_links_config()) << c.text;
    EXPECT_TRUE(loaded.unreadable);
    ASSERT_EQ(lines_.size(), 1u) << c.text;
    EXPECT_TRUE(lines_[0].starts_with(c.line_start)) << lines_[0].substr(0, 200);
    EXPECT_TRUE(testing::read_file_text(file()) == c.text) << "never rewritten at start-up";
  }
}

// Runs `work` with a time limit. A reader stuck on the pipe at `fifo` is let go (a writer
// comes and leaves at once) so that a failure ends the test instead of hanging it.
template <typename Work>
auto within_seconds(const std::filesystem::path& fifo, Work work) {
  auto done = std::async(std::launch::async, std::move(work));
  if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "blocked on " << fifo;
    // Without O_NONBLOCK this open could block in its turn; with it, a pipe that has no reader
    // gives an error at once. Where a reader waits, the open lets it through and the close gives
    // it end of file.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  return done.get();
}

TEST_F(LinksConfigFileTest, OnlyARegularFileIsRead) {
  const std::string damaged =
      "AIS links: Tệp cấu hình " + file().string() + " bị hỏng: không phải một tệp thông thường";
  write_file(folder_ / "elsewhere.json", R"({"autoUdp": false})");
  // Even a link to a valid file is refused: the name itself must be a regular file, whatever it
  // leads to. A read of /dev/zero would never come to an end.
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }},
      {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file()); }},
      {"link to a good file", [&] { std::filesystem::create_symlink(folder_ / "elsewhere.json", file()); }},
      {"folder", [&] { std::filesystem::create_directory(file()); }},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(file());
    c.make();
    const auto loaded = within_seconds(file(), [this] { return load(); });
    EXPECT_EQ(loaded.config, default_links_config()) << c.name;
    EXPECT_TRUE(loaded.unreadable) << c.name;
    EXPECT_EQ(lines_, std::vector<std::string>{damaged}) << c.name;
  }
}

TEST_F(LinksConfigFileTest, WhatIsNoRegularFileIsMovedAsideByName) {
  write_file(folder_ / "elsewhere.json", "{oops");
  std::filesystem::create_symlink(folder_ / "elsewhere.json", file());
  EXPECT_EQ(*keep_links_config_aside(file()), folder_ / "ais-links.json.bad");
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "ais-links.json.bad")) << "the link itself, not a copy";
  EXPECT_EQ(testing::read_file_text(folder_ / "elsewhere.json"), "{oops");

  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  // The time limit guards against a copy that opens the pipe and waits for a writer; a rename
  // needs no open.
  EXPECT_EQ(*within_seconds(file(), [this] { return keep_links_config_aside(file()); }),
            folder_ / "ais-links.json.bad.2");
  EXPECT_TRUE(std::filesystem::is_fifo(folder_ / "ais-links.json.bad.2"));
  // symlink_status looks at the name itself; a plain exists() would follow a link and report a
  // dangling one as missing.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file())));

  // A regular file too large to copy is renamed, not copied (sparse: it costs no disk).
  {
    const int fd = ::open(file().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxKeptCopyBytes + 1)), 0);
    ::close(fd);
  }
  // Gives 0 when stat fails. A rename keeps the inode number, while a copy beside the original is
  // a new file with another one, so the number tells the two apart.
  const auto inode = [](const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto large = inode(file());
  EXPECT_EQ(*keep_links_config_aside(file()), folder_ / "ais-links.json.bad.3");
  EXPECT_EQ(inode(folder_ / "ais-links.json.bad.3"), large);
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(LinksConfigFileTest, TheTemporaryFileIsMadeAfreshAndPrivate) {
  testing::FakeWorkers workers;
  auto manager = testing::fake_links_manager(store_, default_links_config(), workers, file());
  // Something planted at the temporary name: a link to a file elsewhere.
  write_file(folder_ / "victim", "keep me");
  // Writing through this link would overwrite `victim`; the save has to clear the name and create
  // its own file there.
  std::filesystem::create_symlink(folder_ / "victim", links_config_temp_path(file()));
  ASSERT_TRUE(save_links_config(*manager, golden_config()).ok());
  EXPECT_EQ(testing::read_file_text(folder_ / "victim"), "keep me");
  EXPECT_EQ(testing::read_file_text(file()), links_config_file_text(golden_config()));
  struct stat st {};
  ASSERT_EQ(::lstat(file().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LinksConfigFileTest, ValidFileIsNormalizedInMemoryOnly) {
  // Zero and the repeated 10110 are dropped and the order is kept, so the ports become 10110,
  // 2000.
  const std::string text = R"({"udpPorts": [0, 10110, 10110, 2000], "autoNetwork": false})";
  write_file(file(), text);
  const auto loaded = load();
  EXPECT_EQ(loaded.config.udp_ports, (std::vector<std::uint16_t>{10110, 2000}));
  EXPECT_FALSE(loaded.config.auto_network);
  EXPECT_TRUE(lines_.empty());
  EXPECT_EQ(testing::read_file_text(file()), text);
}

TEST_F(LinksConfigFileTest, SaveWritesThePrettyFormAndApplies) {
  testing::FakeWorkers workers;
  auto manager = testing::fake_links_manager(store_, default_links_config(), workers, file());
  LinksConfig config;
  config.auto_connect = false;
  config.sources.push_back(testing::udp_source(4001));
  auto saved = save_links_config(*manager, config);
  ASSERT_TRUE(saved.ok()) << saved.error();
  // The save fills in the id from kind and port, so the expected value gets it before the
  // comparisons.
  config.sources[0].id = "udp:4001";
  EXPECT_EQ(testing::read_file_text(file()), links_config_file_text(config));
  EXPECT_FALSE(std::filesystem::exists(links_config_temp_path(file())));
  EXPECT_EQ(links_config_snapshot(*manager), config);
  ASSERT_EQ(saved->links.size(), 1u);
  EXPECT_EQ(saved->links[0].id, "udp:4001");
}

TEST_F(LinksConfigFileTest, FailedSavesChangeNothing) {
  testing::FakeWorkers workers;
  write_file(file(), "{}");
  auto manager = testing::fake_links_manager(store_, default_links_config(), workers, file());
  // Sets up the links of the defaults first, so that the checks at the end can tell that the
  // failed saves started no worker and removed no link.
  apply_links_config(*manager, default_links_config());
  const auto started = workers.started().size();

  LinksConfig bad;
  ManualSource no_path;
  no_path.kind = SourceKind::serial;
  bad.sources.push_back(no_path);
  auto refused = save_links_config(*manager, bad);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Nguồn cổng nối tiếp \"mới\" cần đường dẫn cổng (ví dụ /dev/ttyUSB0 hoặc /dev/ttyS0)");

  // A temporary file that cannot be created: the folder refuses writing.
  LinksConfig good;
  good.auto_udp = false;
  if (::geteuid() != 0) {  // root writes anyway
    ::chmod(folder_.path().c_str(), 0500);
    // Mode 0500 allows entering and listing the folder but no new entries, so creating the
    // temporary file fails.
    auto unwritable = save_links_config(*manager, good);
    ::chmod(folder_.path().c_str(), 0700);
    // The mode is back at 0700 before this check, because a failed ASSERT leaves the test at once
    // and the folder must still be removable.
    ASSERT_FALSE(unwritable.ok());
    EXPECT_EQ(unwritable.error(), "Không lưu được cấu hình: Permission denied");
  }

  // The temporary path taken by a folder: the rename cannot replace it.
  std::filesystem::create_directory(links_config_temp_path(file()));
  // An entry inside keeps the folder from being removed as an empty one could be.
  std::filesystem::create_directory(links_config_temp_path(file()) / "x");
  auto blocked = save_links_config(*manager, good);
  ASSERT_FALSE(blocked.ok());
  EXPECT_TRUE(blocked.error().starts_with("Không lưu được cấu hình: ")) << blocked.error();

  EXPECT_EQ(testing::read_file_text(file()), "{}");
  EXPECT_EQ(links_config_snapshot(*manager), default_links_config());
  EXPECT_EQ(workers.started().size(), started);
  EXPECT_EQ(manager->lock()->links.size(), 2u);
}

TEST_F(LinksConfigFileTest, KeepingAsideTakesTheFirstFreeName) {
  EXPECT_EQ(*keep_links_config_aside(file()), std::nullopt) << "no file, nothing to keep";
  write_file(file(), "{oops");
  EXPECT_EQ(*keep_links_config_aside(file()), folder_ / "ais-links.json.bad");
  // A regular file of this size is copied and stays in place, so a second call finds it again and
  // takes the next number.
  EXPECT_EQ(*keep_links_config_aside(file()), folder_ / "ais-links.json.bad.2");
  EXPECT_EQ(testing::read_file_text(folder_ / "ais-links.json.bad"), "{oops");
  // One too large to be read at the start is kept whole.
  const std::string large = "{}" + std::string(3 * kMaxLinksConfigBytes, '\n');
  write_file(file(), large);
  EXPECT_EQ(*keep_links_config_aside(file()), folder_ / "ais-links.json.bad.3");
  EXPECT_TRUE(testing::read_file_text(folder_ / "ais-links.json.bad.3") == large);
}

TEST_F(LinksConfigFileTest, UnreadableFileIsKeptAsideBeforeTheFirstSave) {
  const std::string hand_edited = "{\"sources\": [{\"id\": \"my plotter\", \"host\": \"10.0.0.9\", \"port\": 2000}]}";
  write_file(file(), hand_edited);
  write_file(folder_ / "ais-links.json.bad", "an earlier copy");
  testing::FakeWorkers workers;
  auto loaded = load();
  ASSERT_TRUE(loaded.unreadable);
  auto manager = testing::fake_links_manager(store_, loaded.config, workers, file());
  manager->keep_file_aside = loaded.unreadable;

  ASSERT_TRUE(save_links_config(*manager, default_links_config()).ok());
  EXPECT_EQ(testing::read_file_text(folder_ / "ais-links.json.bad"), "an earlier copy");
  EXPECT_EQ(testing::read_file_text(folder_ / "ais-links.json.bad.2"), hand_edited);
  EXPECT_EQ(testing::read_file_text(file()), links_config_file_text(default_links_config()));

  // Only the file of the start is kept: later saves replace their own writing.
  ASSERT_TRUE(save_links_config(*manager, golden_config()).ok());
  // The first save used up the mark, so the second one makes no third copy.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "ais-links.json.bad.3"));
}

// A file the copy cannot read, and a file system whose rename cannot refuse to replace:
// the file is still kept, renamed under a free name, and the save goes through.
TEST_F(LinksConfigFileTest, KeepingAsideFallsBackToARenameUnderAFreeName) {
  const std::string hand_edited = "{\"sources\": [{\"id\": \"my plotter\"}]}";
  // permissions_bind_root makes mode 0 count even when the tests run as root.
  // no_replace_rename_error is the error given by a rename that was asked not to replace: EINVAL
  // where the file system does not support the flag, ENOSYS where the kernel lacks renameat2. With
  // either, the save must find a free name another way.
  const struct {
    const char* name;
    testing::ThreadLimits limits;
    bool link = false;  // a link at the file's name, always moved by name
  } cases[] = {
      {"unreadable file", {.permissions_bind_root = true}},
      {"unreadable file, no no-replace rename", {.permissions_bind_root = true, .no_replace_rename_error = EINVAL}},
      {"link, no no-replace rename", {.no_replace_rename_error = EINVAL}, true},
      {"link, no renameat2 at all", {.no_replace_rename_error = ENOSYS}, true},
  };
  for (const auto& c : cases) {
    const auto folder = folder_.path() / c.name;
    const auto file = folder / "ais-links.json";
    std::filesystem::create_directories(folder);
    // Takes the first name, so a fallback that replaced an existing file would lose this text.
    write_file(folder / "ais-links.json.bad", "an earlier copy");
    if (c.link) {
      write_file(folder / "elsewhere.json", hand_edited);
      std::filesystem::create_symlink(folder / "elsewhere.json", file);
    } else {
      write_file(file, hand_edited);
      // A rename needs rights on the folder and not on the file, so the file can be moved even
      // though its mode lets nobody read it.
      ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    }
    testing::FakeWorkers workers;
    auto manager = testing::fake_links_manager(store_, default_links_config(), workers, file);
    manager->keep_file_aside = true;

    // The save has to run inside this call to meet the limits; the checks after it run outside.
    const auto saved = testing::on_limited_thread(c.limits, [&] {
      if (c.limits.permissions_bind_root) {
        // Shows that the limit bites; otherwise the save could simply copy the file and the
        // fallback would go untested. AT_EACCESS asks for the effective user, whose rights count
        // when a file is opened.
        EXPECT_NE(::faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS), 0) << c.name << ": still readable";
      }
      return save_links_config(*manager, golden_config());
    });
    ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error();
    const auto kept = folder / "ais-links.json.bad.2";
    EXPECT_EQ(std::filesystem::is_symlink(kept), c.link) << c.name;
    (void)::chmod(kept.c_str(), 0600);
    // Mode 0 moved along with the renamed file, so it was given read rights just before; for a
    // link that chmod reaches elsewhere.json.
    EXPECT_EQ(testing::read_file_text(kept), hand_edited) << c.name;
    EXPECT_EQ(testing::read_file_text(folder / "ais-links.json.bad"), "an earlier copy") << c.name;
    EXPECT_EQ(testing::read_file_text(file), links_config_file_text(golden_config())) << c.name;
  }
}

}  // namespace
}  // namespace pelora
