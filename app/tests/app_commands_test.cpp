/*
 * Runs the release, quit and address-opening commands through the router and compares the exact
 * JSON text each one answers. For those commands a recording opener replaces the platform's, so a
 * case can tell "refused" from "handed on" and see the normalised address without starting a
 * program. Expected addresses are templates that take the domain and host from the build's own
 * settings, so the tables hold for whichever values are built in. The last tests use the real
 * xdg-open launcher with PATH pointed at a temporary folder. The opener, the exit handler and PATH
 * outlive a single test, so whatever replaces them has to put the earlier value back.
 */
#include "app/lib/app_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/lib/router.h"
#include "app/lib/web_address.h"
#include "app/tests/fake_responder.h"
#include "platform/address_opener.h"
#include "platform/app_exit.h"

namespace pelora {
namespace {

using testing::FakeResponder;
using testing::make_request;
using testing::wait_for;

class FakeOpener final : public platform::AddressOpener {
 public:
  Status open(const std::string& address) override {
    // Recorded before the outcome is chosen, so an attempt that fails still shows up in the list.
    opened.push_back(address);
    if (failure.empty()) return {};
    return fail(failure);
  }
  std::vector<std::string> opened;
  // Empty means open() succeeds; other text becomes the error it returns.
  std::string failure;
};

// Sends one command through the router, as the bridge does.
testing::Recorded invoke(const std::string& name, const Json& args) {
  AppState state;
  auto responder = std::make_shared<FakeResponder>();
  EXPECT_TRUE(invoke_handler(state, CommandRequest{name, args, Reply(responder)})) << name;
  auto answer = responder->only();
  // When only() gives nothing, a failed record with a telling text is returned, so the caller's
  // comparisons fail with a readable message instead of dereferencing an empty result.
  return answer ? *answer : testing::Recorded{false, "<no single answer>", {}};
}

// Puts the build's own values in place of {maker}, {maker%} (the domain with its dots
// percent-encoded) and {reg} (the first regulation host).
std::string with_build_values(std::string text) {
  std::string encoded_maker(maker_domain());
  // Each search resumes at the replaced spot; "%2E" holds no dot, so the loop moves on and ends.
  // For example, "a.b.example" becomes "a%2Eb%2Eexample".
  for (auto at = encoded_maker.find('.'); at != std::string::npos; at = encoded_maker.find('.', at)) {
    encoded_maker.replace(at, 1, "%2E");
  }
  // The closing brace is part of each key, so "{maker}" does not match inside "{maker%}" and the
  // order of the entries does not matter. front() needs at least one regulation host.
  const std::pair<std::string_view, std::string> values[] = {
      {"{maker}", std::string(maker_domain())},
      {"{maker%}", encoded_maker},
      {"{reg}", std::string(regulation_hosts().front())},
  };
  for (const auto& [key, value] : values) {
    // The search continues behind the inserted value, so inserted text is not scanned again for
    // the same key.
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
      text.replace(at, key.size(), value);
    }
  }
  return text;
}

class AppCommands : public ::testing::Test {
 protected:
  // Setting an opener returns the one it replaces, which is kept so TearDown can reinstate it.
  void SetUp() override { previous_ = platform::set_address_opener(opener_); }
  void TearDown() override { platform::set_address_opener(previous_); }

  // GoogleTest builds a new fixture for each test, so recorded addresses and a set failure do not
  // leak into the next one.
  std::shared_ptr<FakeOpener> opener_ = std::make_shared<FakeOpener>();
  std::shared_ptr<platform::AddressOpener> previous_;
};

TEST_F(AppCommands, ReleaseIsFixed) {
  const auto answer = invoke("app_release", Json::object());
  EXPECT_TRUE(answer.ok);
  // The whole text is compared, so key order and the lack of spaces are checked along with the
  // values.
  EXPECT_EQ(answer.json,
            R"({"name":"Solvane Pelora","version":"0.4.8","identifier":"qx.solvane.pelora","channel":"stable",)"
            R"("update":null})");
}

TEST_F(AppCommands, QuitAnswersNullThenExitsWithZero) {
  // The fake loop only queues the request, as the real one does until the answer is out.
  std::vector<int> queued_exits;
  auto previous = platform::set_exit_handler([&](int status) { queued_exits.push_back(status); });
  const auto answer = invoke("app_quit", Json::object());
  // The handler holds a reference to the local vector, so it must be replaced before this test
  // returns.
  platform::set_exit_handler(previous);
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.json, "null");
  EXPECT_EQ(queued_exits, std::vector<int>{0});
}

// Both texts may hold the placeholders of with_build_values; opened is the normalised address the
// opener should receive, which can differ from url.
struct OpenCase {
  const char* url;
  const char* opened;  // null: refused, nothing started
};

void check_open_cases(const char* command, const char* refusal, std::initializer_list<OpenCase> cases,
                      FakeOpener& opener) {
  for (const auto& c : cases) {
    const std::string url = with_build_values(c.url);
    SCOPED_TRACE(url);
    // One opener serves the whole table; without clearing, addresses from earlier rows would break
    // the exact comparisons below.
    opener.opened.clear();
    const auto answer = invoke(command, Json{{"url", url}});
    if (c.opened == nullptr) {
      EXPECT_FALSE(answer.ok);
      // The refusal is turned into JSON first because an error is answered as a quoted JSON
      // string.
      EXPECT_EQ(answer.json, to_json_text(Json(refusal)));
      EXPECT_TRUE(opener.opened.empty());
    } else {
      EXPECT_TRUE(answer.ok) << answer.json;
      EXPECT_EQ(answer.json, "null");
      EXPECT_EQ(opener.opened, std::vector<std::string>{with_build_values(c.opened)});
    }
  }
}

// The links the web view refuses to follow go through the same check as open_external.
TEST_F(AppCommands, RefusedLinksOpenOnlyTheMakersPages) {
  EXPECT_TRUE(open_maker_address(with_build_values("HTTPS://www.{maker}/help")));
  EXPECT_EQ(opener_->opened, std::vector<std::string>{with_build_values("https://www.{maker}/help")});
  opener_->opened.clear();
  for (const char* url :
       {"https://www.openstreetmap.example/copyright", "https://{maker}.evil.example/", "http://{maker}/"}) {
    const auto opened = open_maker_address(with_build_values(url));
    // Stops the test here if the address was accepted, since error() is read next.
    ASSERT_FALSE(opened) << url;
    EXPECT_EQ(opened.error(), "This address cannot be opened");
  }
  EXPECT_TRUE(opener_->opened.empty());
}

TEST_F(AppCommands, OpenExternalAllowsOnlyTheMakersHttpsSites) {
  check_open_cases("open_external", "This address cannot be opened",
                   {
                       {"https://{maker}", "https://{maker}/"},
                       {"https://{maker}/guide?x=1#a", "https://{maker}/guide?x=1#a"},
                       {"https://www.{maker}/", "https://www.{maker}/"},
                       {"https://a.b.{maker}/", "https://a.b.{maker}/"},
                       {"  https://{maker}/terms \n", "https://{maker}/terms"},
                       {"\xc2\xa0https://{maker}/\xe3\x80\x80", "https://{maker}/"},
                       {"HTTPS://WWW.{maker}/Path", "https://www.{maker}/Path"},
                       {"https://{maker}:8443/x", "https://{maker}:8443/x"},
                       {"https://{maker}:443/x", "https://{maker}/x"},
                       {"https://{maker%}/", "https://{maker}/"},
                       {"https://{maker}\\@evil.example/", "https://{maker}/@evil.example/"},
                       {"http://{maker}/", nullptr},
                       {"ftp://{maker}/", nullptr},
                       {"https://evil{maker}/", nullptr},
                       {"https://{maker}.evil.example/", nullptr},
                       {"https://evil.example/{maker}", nullptr},
                       {"https://evil.example/?u=https://{maker}", nullptr},
                       {"https://evil.example\\@{maker}/", nullptr},
                       {"https://user@{maker}/", nullptr},
                       {"https://user:secret@{maker}/", nullptr},
                       {"https://{maker}@evil.example/", nullptr},
                       {"https://{maker}./", nullptr},
                       {"https://www.{maker}./", nullptr},
                       {"https://127.0.0.1/", nullptr},
                       {"https://[::1]/", nullptr},
                       {"https://xn--{maker}/", nullptr},
                       {"{maker}", nullptr},
                       {"", nullptr},
                   },
                   *opener_);
}

TEST_F(AppCommands, OpenFishingZoneSourceAllowsOnlyTheListedHosts) {
  check_open_cases("open_fishing_zone_source", "Unknown fishing regulation source",
                   {
                       {"https://{reg}/rules", "https://{reg}/rules"},
                       {"https://{reg}", "https://{reg}/"},
                       {"https://{reg}:443/rules", "https://{reg}/rules"},
                       {"HTTPS://{reg}/Rules?a=1", "https://{reg}/Rules?a=1"},
                       {" https://{reg}/rules ", "https://{reg}/rules"},
                       {"https://{reg}:8443/rules", nullptr},
                       {"https://{reg}:80/rules", nullptr},
                       {"http://{reg}/rules", nullptr},
                       // Closure popups link addresses that came from a server: no other scheme opens.
                       {"ftp://{reg}/rules.pdf", nullptr},
                       {"file:///etc/passwd", nullptr},
                       {"javascript:alert(1)//{reg}", nullptr},
                       {"data:text/html,{reg}", nullptr},
                       {"sftp://{reg}/rules", nullptr},
                       {"https://www.{reg}/rules", nullptr},
                       {"https://{reg}.evil.example/", nullptr},
                       {"https://{reg}./rules", nullptr},
                       {"https://user@{reg}/rules", nullptr},
                       {"https://evil.example\\@{reg}/", nullptr},
                       {"https://{maker}/", nullptr},
                       {"\xc2\xa0https://{reg}/", nullptr},  // only C0 and space are stripped here
                   },
                   *opener_);
  // The table above uses only the first host through {reg}; this loop shows that the others are
  // accepted as well.
  for (std::string_view host : regulation_hosts()) {
    opener_->opened.clear();
    EXPECT_TRUE(invoke("open_fishing_zone_source", Json{{"url", "https://" + std::string(host) + "/"}}).ok) << host;
  }
}

TEST_F(AppCommands, OpenerFailureAndBadArgumentsAreTheAnswer) {
  opener_->failure = "Failed to execute child process \"xdg-open\" (No such file or directory)";
  for (const char* command : {"open_external", "open_fishing_zone_source"}) {
    // Each command gets an address that passes its own check, because otherwise it would answer
    // with its refusal and never reach the failing opener. Wrapping the name in std::string
    // compares the text, not the pointers.
    const auto url = with_build_values(command == std::string("open_external") ? "https://{maker}/" : "https://{reg}/");
    const auto answer = invoke(command, Json{{"url", url}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.json, to_json_text(Json(opener_->failure)));

    // The opener is still set to fail here, so getting the missing-key text shows that arguments
    // are checked before anything is opened.
    const auto missing = invoke(command, Json::object());
    EXPECT_EQ(missing.json, to_json_text(Json("invalid args `url` for command `" + std::string(command) +
                                              "`: command " + command + " missing required key url")));
  }
}

TEST(BuildSettings, HostsAreTheirOwnNormalForm) {
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(regulation_hosts().empty());
  for (std::string_view host : regulation_hosts()) {
    auto parsed = parse_web_address("https://" + std::string(host) + "/");
    ASSERT_TRUE(parsed.ok()) << host;
    // Addresses are compared in parsed form, so a host configured with capitals, for instance,
    // would come back lowercased and differ from its own entry.
    EXPECT_EQ(parsed->host, host);
  }
  auto maker = parse_web_address("https://" + std::string(maker_domain()) + "/");
  ASSERT_TRUE(maker.ok());
  EXPECT_EQ(maker->host, maker_domain());
}

// A stand-in xdg-open on PATH records its arguments, one per line after their count.
class XdgOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/pelora-xdg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const char* path = std::getenv("PATH");
    // Copied into a string because a later setenv may invalidate the pointer from getenv; a null
    // pointer cannot be turned into a string.
    old_path_ = path != nullptr ? path : "";
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  void install_stub() {
    const auto script = dir_ / "xdg-open";
    // The script writes to argv.tmp and then renames it, so once argv exists its content is
    // complete. The temporary stream closes at the end of this statement, before the script is
    // made executable and run.
    std::ofstream(script) << "#!/bin/sh\n"
                             "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \""
                          << (dir_ / "argv.tmp").string() << "\"\n"
                          << "/bin/mv \"" << (dir_ / "argv.tmp").string() << "\" \"" << (dir_ / "argv").string()
                          << "\"\n";
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  }

  std::filesystem::path dir_;
  std::string old_path_;
};

TEST_F(XdgOpen, AddressArrivesAsOneArgumentWithoutAShell) {
  install_stub();
  // The stub's folder comes first, so it is found ahead of an installed xdg-open.
  setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
  // Holds a space, quotes, a command substitution, backticks, a pipe and a redirection: a shell
  // would split or run parts of it.
  const std::string address = "https://solvane.example/$(touch pwned);echo 'a' \"b\" `id` && x|y>z";
  ASSERT_TRUE(platform::XdgAddressOpener().open(address).ok());
  // A successful open() does not mean the script has finished, so the test waits for its result
  // file.
  ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(dir_ / "argv"); }));
  std::ifstream in(dir_ / "argv");
  std::stringstream recorded;
  recorded << in.rdbuf();
  // The count 1 followed by the unchanged address shows that it was neither split nor expanded.
  EXPECT_EQ(recorded.str(), "1\n" + address + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(XdgOpen, MissingOpenerIsTheSystemText) {
  setenv("PATH", dir_.c_str(), 1);  // empty folder: no xdg-open anywhere
  auto started = platform::XdgAddressOpener().open("https://solvane.example/");
  ASSERT_FALSE(started.ok());
  // Only the program's name is looked for, as the rest of the message is the system's wording.
  EXPECT_NE(started.error().find("xdg-open"), std::string::npos) << started.error();
}

}  // namespace
}  // namespace pelora
