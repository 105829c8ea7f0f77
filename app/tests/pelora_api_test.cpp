#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/account/auth_state.h"
#include "app/lib/command_table.h"
#include "app/proxy/address_limit.h"
#include "app/proxy/api_path_rule.h"
#include "app/tests/auth_fakes.h"
#include "app/tests/router_call.h"
#include "app/tests/server_models.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

using testing::call_command;

TEST(ApiPathRule, Methods) {
  const struct {
    const char* text;
    std::optional<HttpMethod> method;
  } cases[] = {
      {"GET", HttpMethod::get},    {" patch\t", HttpMethod::patch},
      {"Post", HttpMethod::post},  {"put", HttpMethod::put},
      {"DELETE", HttpMethod::del}, {"HEAD", std::nullopt},
      {"OPTIONS", std::nullopt},   {"", std::nullopt},
      {"GE T", std::nullopt},      {"\u00a0GET", HttpMethod::get},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_api_method(c.text), c.method) << '"' << c.text << '"';
}

TEST(ApiPathRule, Paths) {
  const std::string long_tail(2048 - std::string("/api/v1/").size(), 'a');
  const struct {
    std::string path;
    bool allowed;
  } cases[] = {
      {"/api/v1/me", true},
      {"/API/V1/Me", true},
      {"/api/v1/authority", true},
      {"/api/v1/zones?next=/admin", true},
      {"/api/v1/a%20b", true},
      {"/api/v1/fishing-zones/zone_01-A", true},
      {"/api/pelora/closures?bbox=1,2,3,4", true},
      {"/api/mobile-marine/fishing-zones/summary", true},
      {"/api/species", true},
      {"/api/species/12", true},
      {"/api/species?lang=vi", true},
      {"/api/layers", true},
      {"/api/layers/sst", true},
      {"/api/v1/users/a@b", true},  // "@" stays in the path: the base address is fixed
      {"/api/v1/" + long_tail, true},
      {"/api/v1/" + long_tail + "a", false},  // 2049 bytes
      {"/api/v1/auth", false},
      {"/api/v1/auth/login", false},
      {"/API/V1/AUTH/", false},
      {"/api/v1/auth?x=1", false},
      {"/api/speciesx", false},
      {"/api/layer", false},
      {"/api/v2/me", false},
      {"/api/v1", false},
      {"/api/v1/admin/users", false},
      {"/api/v1/Admin", false},
      {"/api/v1/zones/./x", false},
      {"/api/v1/zones/../auth/login", false},
      {"/api/v1/a%2Fb", false},
      {"/api/v1/%2E%2E/x", false},
      {"/api/v1/a%5cb", false},
      {"/api/v1/a b", false},
      {"/api/v1/a\u00a0b", false},
      {"/api/v1/a\u3000b", false},
      {"/api/v1/a\u0085b", false},
      {"/api/v1/a\u0009b", false},
      {"/api/v1/a\x7f"
       "b",
       false},
      {"/api/v1/me#frag", false},
      {"/api/v1/a\\b", false},
      {"", false},
      {"api/v1/me", false},
      {"//api/v1/me", false},
      {"//evil.example/api/v1/me", false},
      // What a backend that normalizes before routing would read as another path.
      {"/api/v1//auth/refresh", false},
      {"/api/v1/me//", false},
      {"/api/v1/%61uth/refresh", false},
      {"/api/v1/%61dmin/users", false},
      {"/api/v1/%41DMIN", false},
      {"/api/v1/me%2d", false},
      {"/api/v1/a%5Fb", false},
      {"/api/v1/a%7eb", false},
      {"/api/v1/zones?q=%30", false},
      {"/api/v1/auth;x=1/refresh", false},
      {"/api/v1/admin;v=1", false},
      {"/api/v1/me;", false},
      {"/api/v1/zones/./me", false},
      {"/api/v1/zones/%2e%2e/auth", false},
      // In the route only the escapes an id may need; names a server may route as a refused one.
      {"/api/v1/a%3Bb", false},
      {"/api/v1/a%25b", false},
      {"/api/v1/a%25252e%25252e/b", false},
      {"/api/v1/a%2", false},
      {"/api/v1/me%", false},
      {"/api/v1/sessions/a%3Ab%40c%2C%2B%20d", true},
      {"/api/v1/zones?q=c%C3%A1%25", true},  // the query is the backend's to read
      {"/api/v1/auth%20/refresh", false},
      {"/api/v1/auth./refresh", false},
      {"/api/v1/AUTH../refresh", false},
      {"/api/v1/auth-x/refresh", false},
      {"/api/v1/auth%20", false},
      {"/api/v1/authors", true},
      {"/api/v1/admin-users", false},
      {"/api/v1/zones/Admin.", false},
      {"/api/v1/zones/admin%20", false},
      {"/api/v1/zones/admin_x", false},
      {"/api/v1/zones/administrators", true},
      {"/api/v1/zones/%20", false},
      {"/api/v1/zones/.%20./x", false},
      {"/api/v1/zones/...", false},
      {"/api/v1/zones?a=1;b=2", true},
      {"/api/v1/zones?next=//x", true},
      // An empty last segment, which a server merges away, and ids in letters outside
      // ASCII, escaped or raw (the client escapes them alike).
      {"/api/v1/me/", true},
      {"/api/v1/", true},
      {"/api/species/", true},
      {"/api/v1/auth/", false},
      {"/api/v1/zones/admin/", false},
      {"/api/v1/a%C3%A1", true},
      {"/api/v1/zones/c\u00e1", true},
      {"/api/v1/zones/%E0%B8%9B%E0%B8%A5%E0%B8%B2", true},
      {"/api/v1/zones/\u6e14\u573a", true},
      {"/api/v1/zones/a%C2%A0b", true},
      {"/api/v1/%C3%A1uth/login", true},  // "áuth" folds to no refused name
      // White space around a segment, which a server trims.
      {"/api/v1/%20auth/login", false},
      {"/api/v1/%20admin/users", false},
      {"/api/v1/zones/%E3%80%80admin", false},
      {"/api/v1/zones/%C2%A0admin%C2%A0", false},
      {"/api/v1/zones/admin%09", false},
      // Look-alike letters a folding or case-blind router reads as ASCII.
      {"/api/v1/adm\u0131n/users", false},
      {"/api/v1/adm%C4%B1n/users", false},
      {"/api/v1/ADM%C4%B0N", false},
      {"/api/v1/\uff41\uff55\uff54\uff48/login", false},
      {"/api/v1/%EF%BD%81uth/login", false},
      {"/api/v1/zones/%F0%9D%90%9Admin", false},  // mathematical bold "a"
      {"/api/v1/zones/admin%CC%81", false},       // folded, "admiń"; decoded, "admin" and an accent
      // What folds into a separator, a dot segment or a control.
      {"/api/v1/zones%EF%BC%8F..%EF%BC%8Fauth", false},
      {"/api/v1/zones/%E2%80%A5", false},
      {"/api/v1/zones/\uff0e", false},
      {"/api/v1/zones/a%EF%BC%85", false},
      {"/api/v1/zones/a%C2%85", false},
      // Overlong and invalid UTF-8, escaped or raw, and "%u" escapes.
      {"/api/v1/zones/%C1%AC", false},
      {"/api/v1/zones/admin%C0%AFx", false},
      {"/api/v1/zones/\xC0\xAF", false},
      {"/api/v1/zones/%E9", false},
      {"/api/v1/zones/\xE9", false},
      {"/api/v1/zones/%ED%A0%80", false},  // a surrogate
      {"/api/v1/%u0061uth/login", false},
      {"/api/v1/zones?q=%C0%AF", true},  // the query is the backend's to read
      // "+", which a form decoder reads as a space, and invisible characters, which a
      // server trims or drops; "+" inside a name reads as itself or a space.
      {"/api/v1/+auth/login", false},
      {"/api/v1/+admin/users", false},
      {"/api/v1/x/..+/auth/login", false},
      {"/api/v1/auth+/login", false},
      {"/api/v1/%2Bauth/login", false},
      {"/api/v1/zones/+", false},
      {"/api/v1/%EF%BB%BFauth/login", false},
      {"/api/v1/\ufeffauth/login", false},
      {"/api/v1/\u200badmin/users", false},
      {"/api/v1/ad%C2%ADmin/users", false},  // a soft hyphen, which folding drops
      {"/api/v1/x/.%E2%81%A0./auth/login", false},
      {"/api/v1/zones/a+b", true},
      {"/api/v1/zones/%2B1", true},
      {"/api/v1/me/sessions/AbC%2BdE%3D", true},
      {"/api/v1/zones?q=a+b", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_allowed_api_path(c.path), c.allowed) << c.path;
}

// Not a list of spellings but the classes: every control, white-space and invisible
// character and "+", escaped or raw, around a refused name or a dot segment.
TEST(ApiPathRule, WhatAnyServerTrimsAroundASegmentIsNoDisguise) {
  std::vector<std::string> trimmed = server_models::trimmed_spellings();
  trimmed.insert(trimmed.end(), {"\x7f", "\t"});  // raw, which the rule refuses as such
  for (const std::string& c : trimmed) {
    for (const std::string& path :
         {"/api/v1/" + c + "auth/login", "/api/v1/auth" + c + "/login", "/api/v1/zones/" + c + "admin",
          "/api/v1/zones/admin" + c, "/api/v1/x/.." + c + "/auth/login", "/api/v1/x/" + c + "." + c + "./auth/login"}) {
      EXPECT_FALSE(is_allowed_api_path(path)) << path;
    }
  }
}

// Each server model reads its path as a refused route (so the model is one a real
// server follows), and the path is refused.
TEST(ApiPathRule, NoServerModelReachesARefusedRoute) {
  const auto is_refused_route = [](std::string_view reading) {
    const std::string route = server_models::ascii_lowered(reading);
    return route.starts_with("/api/v1/auth/") || route == "/api/v1/auth" ||
           route.find("/admin/") != std::string::npos || route.ends_with("/admin");
  };
  const struct {
    const char* path;
    std::string_view model;
  } cases[] = {
      {"/api/v1/+auth/login", "form decoding"},
      {"/api/v1/+admin/users", "form decoding"},
      {"/api/v1/x/..+/auth/login", "form decoding"},
      {"/api/v1/%EF%BB%BFauth/login", "Unicode trimming"},
      {"/api/v1/zones/admin%E2%81%A0", "Unicode trimming"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(is_refused_route(server_models::reading_of(c.model, c.path)))
        << c.path << " on a " << c.model << " server";
    EXPECT_FALSE(is_allowed_api_path(c.path)) << c.path;
  }
}

// What the page sends through this command (the account centre, the map-data token,
// saved zones and the weather credentials by the page's rewrites, and the map-data
// requests when the map-data host is the backend) stays admitted.
TEST(ApiPathRule, ThePagesOwnPathsStayAdmitted) {
  for (const char* path : {
           "/api/v1/me/profile",
           "/api/v1/me/sessions",
           "/api/v1/me/sessions/3f1c9a2e-7b4d-4c1a-9e2f-0a1b2c3d4e5f",
           "/api/v1/me/sessions/dGVzdC1zZXNzaW9u%3D%3D",
           "/api/v1/map-data/token",
           "/api/v1/fishing-zones",
           "/api/v1/fishing-zones/zone_01-A",
           "/api/v1/fishing-zones/c%C3%A1%20ng%E1%BB%AB",
           "/api/v1/xweather/mapsgl-credentials",
           "/api/v1/announcements?client=desktop",
           "/api/mobile-marine/fishing-zones/summary",
           "/api/species/ca_ngu_dai_duong?layer=both",
           "/api/species/ca_ngu_vay_vang?time=2025-06-01T00:00:00.000Z&layer=sst",
           "/api/pelora/closures?date=2025-06-01&bbox=102.5,8.25,110,21.5&status=active&include_reference=true",
       }) {
    EXPECT_TRUE(is_allowed_api_path(path)) << path;
  }
}

// pelora_api against the stand-in backend, through the router, as the signed-in user.
class PeloraApi : public testing::StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    state_.auth = std::make_shared<AuthState>(std::make_shared<testing::MemoryCredentialEntry>());
  }

  void sign_in() {
    auto outcome = call_command(state_, "pelora_login", {{"login", "captain"}, {"password", "sea-breeze-42"}});
    ASSERT_TRUE(outcome.ok) << outcome.value.dump();
  }

  testing::CommandOutcome api(const Json& args) { return call_command(state_, "pelora_api", args); }

  AppState state_;
};

TEST_F(PeloraApi, RunsAsATask) {
  const CommandRow* row = find_command("pelora_api");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->mode, CommandMode::async);
}

TEST_F(PeloraApi, RefusalsSendNothing) {
  sign_in();
  const std::size_t before = server_->requests().size();
  const struct {
    Json args;
    const char* text;
  } cases[] = {
      {{{"method", "HEAD"}, {"path", "/api/v1/me"}}, "Unsupported method"},
      {{{"method", ""}, {"path", "/api/v1/auth/login"}}, "Unsupported method"},  // the method is checked first
      {{{"method", "OPTIONS"}, {"path", "//x"}}, "Unsupported method"},
      {{{"method", "POST"}, {"path", "/api/v1/auth/refresh"}}, "This Pelora API path is not available to the app"},
      {{{"method", "GET"}, {"path", "/api/v1/me#x"}}, "This Pelora API path is not available to the app"},
      {{{"method", "POST"}, {"path", "/api/v1//auth/refresh"}}, "This Pelora API path is not available to the app"},
      {{{"method", "POST"}, {"path", "/api/v1/%61uth/refresh"}}, "This Pelora API path is not available to the app"},
      {{{"method", "GET"}, {"path", "/api/v1/%61dmin/users"}}, "This Pelora API path is not available to the app"},
      {{{"method", "GET"}, {"path", "/api/v1/admin;x/users"}}, "This Pelora API path is not available to the app"},
      {{{"method", "POST"}, {"path", "/api/v1/auth%20/refresh"}}, "This Pelora API path is not available to the app"},
      {{{"method", "POST"}, {"path", "/api/v1/Auth./refresh"}}, "This Pelora API path is not available to the app"},
      {{{"method", "GET"}, {"path", "/api/v1/admin-users"}}, "This Pelora API path is not available to the app"},
      {{{"method", "GET"}, {"path", "/api/v1/me%25"}}, "This Pelora API path is not available to the app"},
      {{{"method", "POST"}, {"path", "/api/v1/%20auth/login"}}, "This Pelora API path is not available to the app"},
      {{{"method", "GET"}, {"path", "/api/v1/%20admin/users"}}, "This Pelora API path is not available to the app"},
      {{{"method", "GET"}, {"path", "/api/v1/adm\u0131n/users"}}, "This Pelora API path is not available to the app"},
      {{{"method", "GET"}, {"path", "/api/v1/zones/%C0%AF"}}, "This Pelora API path is not available to the app"},
      // Past 64 KiB as the page sent it, the white space trimmed from it counted.
      {{{"method", "GET"}, {"path", "/api/v1/me" + std::string(kMaxAddressBytes - 9, ' ')}},
       "This Pelora API path is not available to the app"},
      {{{"method", "HEAD"}, {"path", "/api/v1/me" + std::string(kMaxAddressBytes, ' ')}}, "Unsupported method"},
  };
  for (const auto& c : cases) {
    const auto outcome = api(c.args);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.value, c.text) << c.args.dump();
  }
  EXPECT_EQ(server_->requests().size(), before);
}

TEST_F(PeloraApi, SendsThePathAsGivenAndPassesEveryStatus) {
  sign_in();
  auto me = api({{"method", " get "}, {"path", "  /api/v1/me  "}});
  ASSERT_TRUE(me.ok) << me.value.dump();
  EXPECT_EQ(me.value["status"], 200);
  EXPECT_EQ(me.value["json"]["result"]["username"], "captain");
  EXPECT_TRUE(me.text.starts_with(R"({"status":200,"json":{)")) << me.text;
  EXPECT_TRUE(me.text.ends_with(R"(},"body":"json"})")) << me.text;

  server_->script(Json::array(
      {{{"path", "/api/v1/nothing"}, {"status", 404}, {"json", {{"errorCode", "not_found"}, {"message", "gone"}}}},
       {{"path", "/api/v1/page"}, {"status", 200}, {"body", "<html>hi</html>"}, {"contentType", "text/html"}}}));
  auto missing = api({{"method", "GET"}, {"path", "/api/v1/nothing?x=%C3%A1"}});
  ASSERT_TRUE(missing.ok);
  EXPECT_EQ(missing.value,
            (Json{{"status", 404}, {"json", {{"errorCode", "not_found"}, {"message", "gone"}}}, {"body", "json"}}));
  auto html = api({{"method", "GET"}, {"path", "/api/v1/page"}});
  EXPECT_EQ(html.value, (Json{{"status", 200}, {"json", nullptr}, {"body", "unreadable"}}));

  const Json sent = server_->requests("/api/v1/nothing");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["query"], "x=%C3%A1");
  // Letters outside ASCII leave escaped: the path rule judged them as these escapes.
  api({{"method", "GET"}, {"path", "/api/v1/zones/c\u00e1"}});
  EXPECT_EQ(server_->requests().back()["target"], "/api/v1/zones/c%c3%a1");
  EXPECT_EQ(server_->requests("/api/v1/me").back()["method"], "GET");

  // A path of 64 KiB as the page sent it is read, and sent trimmed.
  auto longest = api({{"method", "GET"}, {"path", "/api/v1/me" + std::string(kMaxAddressBytes - 10, ' ')}});
  ASSERT_TRUE(longest.ok) << longest.value.dump();
  EXPECT_EQ(longest.value["status"], 200);
  EXPECT_EQ(server_->requests().back()["target"], "/api/v1/me");
}

TEST_F(PeloraApi, BodiesOnlyWithPostPutAndPatch) {
  sign_in();
  server_->script(
      Json::array({{{"path", "/api/v1/echo"}, {"times", nullptr}, {"status", 200}, {"json", {{"ok", true}}}}}));
  const struct {
    const char* method;
    Json body;
    bool sent;
  } cases[] = {
      {"GET", {{"a", 1}}, false}, {"DELETE", {{"a", 1}}, false},   {"POST", nullptr, false},
      {"POST", {{"a", 1}}, true}, {"PUT", Json::array({1}), true}, {"PATCH", "text", true},
  };
  for (const auto& c : cases) {
    const auto outcome = api({{"method", c.method}, {"path", "/api/v1/echo"}, {"body", c.body}});
    ASSERT_TRUE(outcome.ok);
    const Json sent = server_->requests("/api/v1/echo").back();
    EXPECT_EQ(sent["method"], c.method);
    if (c.sent) {
      EXPECT_EQ(sent["json"], c.body) << c.method;
    } else {
      EXPECT_EQ(sent["body"], "") << c.method;
    }
  }
}

TEST_F(PeloraApi, SyntheticRepliesForAnEndedSessionAndAnUnreachableBackend) {
  // Nobody signed in: the synthetic 401, in the page's language, nothing sent.
  auto signed_out = api({{"method", "GET"}, {"path", "/api/v1/me"}, {"language", "en"}});
  ASSERT_TRUE(signed_out.ok);
  EXPECT_EQ(signed_out.value["status"], 401);
  EXPECT_EQ(signed_out.value["json"],
            (Json{{"errorCode", "signed_out"}, {"message", "Your Pelora session has ended. Please sign in again."}}));
  EXPECT_EQ(server_->count("/api/v1/me"), 0u);

  // 401, one refresh, 401 again: the synthetic reply, not the backend's body.
  sign_in();
  server_->script(Json::array({{{"path", "/api/v1/me"},
                                {"times", 2},
                                {"status", 401},
                                {"json", {{"errorCode", "backend_says"}, {"message", "no"}}}}}));
  auto refused = api({{"method", "GET"}, {"path", "/api/v1/me"}, {"language", "th"}});
  EXPECT_EQ(refused.value["status"], 401);
  EXPECT_EQ(refused.value["json"]["errorCode"], "signed_out");
  EXPECT_EQ(refused.value["json"]["message"], "เซสชัน Pelora หมดอายุแล้ว กรุณาเข้าสู่ระบบอีกครั้ง");
  EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 1u);

  testing::ScopedEnv down("PELORA_BACKEND_URL", "http://127.0.0.1:9");
  auto unreachable = api({{"method", "GET"}, {"path", "/api/v1/me"}, {"language", "zh-CN"}});
  ASSERT_TRUE(unreachable.ok);
  EXPECT_EQ(unreachable.value["status"], 503);
  EXPECT_EQ(unreachable.value["json"]["errorCode"], "unreachable");
  EXPECT_EQ(unreachable.value["json"]["message"], "连不上 Pelora 服务器。请检查网络（互联网/VSAT）后再试。");
}

}  // namespace
}  // namespace pelora
