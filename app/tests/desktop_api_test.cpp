#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lib/app_commands.h"
#include "app/lib/command_table.h"
#include "app/proxy/address_limit.h"
#include "app/proxy/desktop_api.h"
#include "app/proxy/desktop_login.h"
#include "app/proxy/maker_address.h"
#include "app/proxy/maker_client.h"
#include "app/tests/router_call.h"
#include "app/tests/server_models.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

using testing::call_command;

// Writes "{D}" as the build's maker domain.
std::string with_domain(std::string_view pattern) {
  std::string out(pattern);
  for (std::size_t at; (at = out.find("{D}")) != std::string::npos;) out.replace(at, 3, maker_domain());
  return out;
}

TEST(MakerAddress, WhichAddressesThePageMayCall) {
  constexpr std::string_view kOk = "";
  const struct {
    const char* url;
    std::string_view refusal;  // empty: accepted
    const char* sent = nullptr;
  } cases[] = {
      {"https://{D}/", kOk, "https://{D}/"},
      {"https://api.{D}/v1/x?q=1", kOk, "https://api.{D}/v1/x?q=1"},
      {"https://a.b.c.{D}/x", kOk},
      {"https://api.{D}:8443/x", kOk, "https://api.{D}:8443/x"},
      {"HTTPS://API.{D}/X", kOk, "https://api.{D}/X"},
      {"https://user:secret@api.{D}/x", kOk, "https://api.{D}/x"},  // no credentials go out
      {"  https://api.{D}/x\n", kOk, "https://api.{D}/x"},
      {"https://%61pi.{D}/x", kOk, "https://api.{D}/x"},  // the host as it will be contacted
      {"https://api.{D}/cá?q=tôm", kOk, "https://api.{D}/c%c3%a1?q=t%c3%b4m"},
      {"https://api.{D}/x?p=/auth/admin/login", kOk},
      {"https://api.{D}/a%2fb", kOk},
      // ".." anywhere, the query included, and dot segments in disguise
      {"https://api.{D}/x?next=../y", kNotMakerApi},
      {"https://api.{D}/a/../b", kNotMakerApi},
      {"https://api.{D}/a/%2e%2E/auth/admin/login", kNotMakerApi},
      {"https://api.{D}/a/.%2e/b", kNotMakerApi},
      {"https://api.{D}/a/%2e/b", kNotMakerApi},
      // other hosts, look-alikes and IP addresses
      {"https://evil.example/", kNotMakerApi},
      {"https://evil{D}/", kNotMakerApi},
      {"https://{D}.evil.example/", kNotMakerApi},
      {"https://{D}./", kNotMakerApi},
      {"https://.{D}/", kNotMakerApi},
      {"https://{D}@evil.example/", kNotMakerApi},
      {"https://api.{D}%2eevil.example/", kNotMakerApi},
      {"https://ápi.{D}/", kNotMakerApi},
      {"https://xn--pi-4la.{D}/", kOk},  // already in ASCII: what is checked is contacted
      {"https://127.0.0.1/", kNotMakerApi},
      {"https://0x7f.1/", kNotMakerApi},
      {"https://[::1]/", kNotMakerApi},
      // what two parsers would read differently, and what does not parse
      {"https://evil.example\\@api.{D}/", kInvalidUrl},
      {"https://api.{D}\\evil", kInvalidUrl},
      {"https://api.{D}/a b", kInvalidUrl},
      {"https://api.{D}:99999/", kInvalidUrl},
      {"no address", kInvalidUrl},
      {"", kInvalidUrl},
      // other schemes
      {"http://api.{D}/", kHttpsOnly},
      {"HTTP://api.{D}/", kHttpsOnly},
      {"ftp://api.{D}/", kHttpsOnly},
      {"wss://api.{D}/", kHttpsOnly},
      // the administrator sign-in has its own command
      {"https://gateway.{D}/api/v2/auth/admin/login", kAdminLoginRefused},
      {"https://api.{D}/x/auth/admin/login/y", kAdminLoginRefused},
      // in every spelling a server may read as the sign-in
      {"https://api.{D}/x/Auth/Admin/Login", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth//admin/login", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/admin/%6Cogin", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/admin/%256cogin", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth%2Fadmin%2flogin", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/admin/login.", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/admin;x=1/login", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/./admin/login", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/%61dmin/login%CC%81", kAdminLoginRefused},  // folded: "logiń"
      {"https://api.{D}/api/v2/auth/administrator/login", kOk},
      // white space around a segment, which a server trims, tabs wherever they stand
      {"https://api.{D}/api/v2/auth/%20admin/login", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/%E3%80%80admin%C2%A0/login", kAdminLoginRefused},
      // "+", which a form decoder reads as a space, and invisible characters: trimmed
      // around a segment by some server, dropped anywhere by one that folds
      {"https://api.{D}/api/v2/auth/+admin+/login", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/%2Badmin/login", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/%252Badmin/login", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/%EF%BB%BFadmin/login", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/admin%E2%80%8B/login", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/ad%C2%ADmin/login", kAdminLoginRefused},        // a soft hyphen
      {"https://api.{D}/api/v2/auth/admin/login%F3%A0%80%81", kAdminLoginRefused},  // a tag character
      {"https://api.{D}/api/v2/auth/admin/x/+%2e%2e+/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x/%2e%2e%2B/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x/%2e%EF%BB%BF%2e/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x/%E2%80%8B%2e%2e/login", kNotMakerApi},
      {"https://api.{D}/files/a+b.png?q=a+b", kOk},  // "+" inside a name reads as itself or a space
      {"https://api.{D}/files/%2B1", kOk},
      // a control character in a segment, in any decoding: one server trims it (Java's
      // String.trim() all up to the space), the next keeps it, URL parsers drop tabs and
      // line ends; the dot segment it hides is refused as such
      {"https://api.{D}/api/v2/auth/admin%1F/login", kInvalidUrl},
      {"https://api.{D}/api/v2/auth/admin%09/login", kInvalidUrl},
      {"https://api.{D}/api/v2/auth/ad%09min/login", kInvalidUrl},
      {"https://api.{D}/api/v2/%0Aauth/admin/login%0D", kInvalidUrl},
      {"https://api.{D}/api/v2/auth/%7Fadmin/login", kInvalidUrl},
      {"https://api.{D}/api/v2/auth/admin%C2%85/login", kInvalidUrl},
      {"https://api.{D}/a/b%2501", kInvalidUrl},
      {"https://api.{D}/a/b%01c", kInvalidUrl},
      {"https://api.{D}/api/v2/auth/admin/x/%2e%2e%1f/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x/%01%2e%2e/login", kNotMakerApi},
      {"https://api.{D}/a?q=%01", kOk},  // the query is the server's to read
      // escapes still nested after the rounds a reading follows: a server decoding until
      // nothing changes reads further
      {"https://api.{D}/api/v2/auth/admin/x/%25252525252525252e%25252525252525252e/login", kInvalidUrl},
      {"https://api.{D}/a/%252525252525252541", kInvalidUrl},  // nine layers to "A"
      {"https://api.{D}/a/%2525252525252541", kOk},            // eight
      // a segment some server reads as ".." or ".": each resolves its own kind, so that to
      // another it is a name ("..." below), wherever it stands
      {"https://api.{D}/api/v2/auth/admin/x/%2e%2e%2e/%2e%2e;/%2e%2e;/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x/%2e%2e%2e/%252e%252e/%252e%252e/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x/%2e%2e%2e/%2e%2e%20/%2e%2e%20/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/x/%252e%252e/admin/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/login/%2e%2e;x", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x/%2e%2e%20/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x/%2e%2e%2e/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x/.%2e./login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x/%09%2e%20%2e;y/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x/%EF%BC%8E%EF%BC%8E/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x/%E2%80%A5/login", kNotMakerApi},
      {"https://api.{D}/api/v2/auth/admin/x%2F%2e%2e%20%2Flogin", kNotMakerApi},
      {"https://api.{D}/a/x/%2e%2e%20/b", kNotMakerApi},
      {"https://api.{D}/a/%252525252e/b", kNotMakerApi},
      {"https://api.{D}/a/.;v=1/b", kNotMakerApi},
      {"https://api.{D}/a/x%5c%2e/b", kNotMakerApi},
      {"https://api.{D}/a/x.%2e.y/b%2e%2e%2e/c", kOk},  // no segment of dots alone
      // a NUL, which one server keeps, another drops and a third ends the path at
      {"https://api.{D}/api/v2/auth/admin%00/login", kInvalidUrl},
      {"https://api.{D}/api/v2/auth/admin/y/%2e%2e%00/login", kNotMakerApi},  // trimmed, a dot segment
      {"https://api.{D}/a/b%2500", kInvalidUrl},
      {"https://api.{D}/a?q=%00", kInvalidUrl},
      {"https://api.{D}/a?q=%2500", kOk},  // the query is decoded once
      // look-alike letters a folding or case-blind router reads as ASCII
      {"https://api.{D}/api/v2/auth/adm%C4%B1n/login", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/adm\u0131n/login", kAdminLoginRefused},
      {"https://api.{D}/API/V2/AUTH/ADM%C4%B0N/LOGIN", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/%EF%BD%81dmin/login", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/admin/lo%F0%9D%90%A0in", kAdminLoginRefused},  // mathematical bold "g"
      {"https://api.{D}/api/v2/auth%EF%BC%8Fadmin%EF%BC%8Flogin", kAdminLoginRefused},
      {"https://api.{D}/api/v2/auth/admin/%EF%BC%856Cogin", kAdminLoginRefused},  // "％6C"
      // overlong or invalid UTF-8 and "%u" escapes, which servers read each their own way
      {"https://api.{D}/api/v2/auth/admin/%C1%ACogin", kInvalidUrl},
      {"https://api.{D}/api/v2/auth/admin%C0%AFlogin", kInvalidUrl},
      {"https://api.{D}/api/v2/auth/admin/%u006Cogin", kInvalidUrl},
      {"https://api.{D}/api/v2/auth/admin/%25u006Cogin", kInvalidUrl},
      {"https://api.{D}/files/%E9t%E9", kInvalidUrl},
      // what the page's own addresses hold still goes
      {"https://api.{D}/fonts/Noto%20Sans%20Regular/0-255.pbf", kOk},
      {"https://api.{D}/zones/c%C3%A1/%E0%B8%9B%E0%B8%A5%E0%B8%B2", kOk},
      {"https://api.{D}/api/v2/auth/%C3%A1dmin/login", kOk},
      {"https://api.{D}/x/%u00", kOk},
  };
  for (const auto& c : cases) {
    const std::string url = with_domain(c.url);
    auto address = maker_address(url, maker_domain());
    if (c.refusal.empty()) {
      ASSERT_TRUE(address) << url << ": " << address.error();
      if (c.sent != nullptr) {
        EXPECT_EQ(address->get(CurlUrl::Part::whole), with_domain(c.sent)) << url;
      }
      const char* model = server_models::model_reading_admin_sign_in(*address->get(CurlUrl::Part::path));
      EXPECT_EQ(model, nullptr) << url << " reaches the sign-in on a " << model << " server";
    } else {
      ASSERT_FALSE(address) << url;
      EXPECT_EQ(address.error(), c.refusal) << url;
    }
  }
}

// Each server model reads its address as the administrator sign-in (so the model is
// one a real server follows), and the address is refused.
TEST(MakerAddress, NoServerModelReachesTheSignIn) {
  const struct {
    const char* path;
    std::string_view model;
  } cases[] = {
      {"/api/v2/auth/admin/x/%2e%2e%2e/%2e%2e;/%2e%2e;/login", "servlet"},
      {"/api/v2/auth/admin/x/%2e%2e%2e/%252e%252e/%252e%252e/login", "double decoding"},
      {"/api/v2/auth/admin/x/%2e%2e%2e/%2e%2e%20/%2e%2e%20/login", "trimming"},
      {"/api/v2/auth/%5cadmin/login", "slash merging"},
      {"/api/v2/auth/admin%00/login", "NUL dropping"},
      {"/api/v2/auth/admin/y/%2e%2e%00/login", "NUL dropping"},
      {"/api/v2/auth/admin%1F/login", "String.trim"},
      {"/api/v2/auth/%01admin/login", "String.trim"},
      {"/api/v2/auth/admin/x/%2e%2e%1f/login", "String.trim"},
      {"/api/v2/auth/+admin+/login", "form decoding"},
      {"/api/v2/auth/admin/x/+%2e%2e+/login", "form decoding"},
      {"/api/v2/auth/admin/x/%25252525252525252e%25252525252525252e/login", "fixed-point decoding"},
      {"/api/v2/auth/%EF%BB%BFadmin/login", "Unicode trimming"},
      {"/api/v2/auth/admin/x/%2e%2e%E2%80%8B/login", "Unicode trimming"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(server_models::is_admin_sign_in(server_models::reading_of(c.model, c.path)))
        << c.path << " on a " << c.model << " server";
    EXPECT_FALSE(maker_address(with_domain("https://api.{D}") + c.path, maker_domain())) << c.path;
  }
}

// Not a list of spellings but the classes: every control character, every white-space
// and invisible character and "+", escaped once or twice, before or after a name or a
// dot segment, whichever server trims it.
TEST(MakerAddress, WhatAnyServerTrimsAroundASegmentIsNoDisguise) {
  std::vector<std::string> trimmed = server_models::trimmed_spellings();
  for (std::size_t i = 0, once = trimmed.size(); i < once; ++i) {
    if (trimmed[i].size() == 3 && trimmed[i][0] == '%') trimmed.push_back("%25" + trimmed[i].substr(1));
  }
  const std::string base = with_domain("https://api.{D}");
  for (const std::string& c : trimmed) {
    for (const std::string& path : {"/api/v2/auth/" + c + "admin/login", "/api/v2/auth/admin" + c + "/login",
                                    "/api/v2/auth/admin/" + c + "login" + c}) {
      EXPECT_FALSE(maker_address(base + path, maker_domain())) << path;
    }
    for (const std::string& path : {"/api/v2/auth/admin/x/%2e%2e" + c + "/login",
                                    "/api/v2/auth/admin/x/" + c + "%2e" + c + "%2e" + c + "/login"}) {
      auto address = maker_address(base + path, maker_domain());
      ASSERT_FALSE(address) << path;
      EXPECT_EQ(address.error(), kNotMakerApi) << path;
    }
  }
}

// What the page sends through this command (the map-data host's zone summary, species
// habitat and closures, in the forms the page's request layer writes) stays admitted.
TEST(MakerAddress, ThePagesOwnAddressesStayAdmitted) {
  for (const char* url : {
           "https://data.{D}/api/mobile-marine/fishing-zones/summary",
           "https://data.{D}/api/species/ca_ngu_dai_duong?layer=both",
           "https://data.{D}/api/species/ca_ngu_vay_vang?time=2025-06-01T00:00:00.000Z&layer=sst",
           "https://data.{D}/api/species/c%C3%A1%20ng%E1%BB%AB?layer=both",
           "https://data.{D}/api/pelora/closures?date=2025-06-01&bbox=102.5,8.25,110,21.5&status=active"
           "&include_reference=true",
       }) {
    auto address = maker_address(with_domain(url), maker_domain());
    EXPECT_TRUE(address) << url << ": " << address.error();
  }
}

TEST(MakerAddress, DomainMembership) {
  EXPECT_TRUE(is_maker_host("solvane.example", "solvane.example"));
  EXPECT_TRUE(is_maker_host("a.b.solvane.example", "solvane.example"));
  EXPECT_FALSE(is_maker_host("evilsolvane.example", "solvane.example"));
  EXPECT_FALSE(is_maker_host(".solvane.example", "solvane.example"));
  EXPECT_FALSE(is_maker_host("solvane.example.evil", "solvane.example"));
  EXPECT_FALSE(is_maker_host("example", "solvane.example"));
}

TEST(DesktopApiReply, BodyForms) {
  const std::string png("\x89PNG\r\n\x1a\n", 8);
  const struct {
    std::optional<std::string> content_type;
    std::string body;
    const char* reply;
  } cases[] = {
      {"application/json", R"({"a":[1,2]})",
       R"({"status":200,"contentType":"application/json","json":{"a":[1,2]},"text":null,"base64":null})"},
      {"application/problem+json", R"({"detail":"x"})",
       R"({"status":200,"contentType":"application/problem+json","json":{"detail":"x"},"text":null,"base64":null})"},
      {"Application/JSON; charset=utf-8", "[]",
       R"({"status":200,"contentType":"Application/JSON; charset=utf-8","json":[],"text":null,"base64":null})"},
      {"application/json", "",
       R"({"status":200,"contentType":"application/json","json":null,"text":null,"base64":null})"},
      {"application/json", "<html>",
       R"({"status":200,"contentType":"application/json","json":null,"text":null,"base64":null})"},
      {"text/plain", "", R"({"status":200,"contentType":"text/plain","json":null,"text":"","base64":null})"},
      {"text/plain; charset=utf-8", "cá",
       R"({"status":200,"contentType":"text/plain; charset=utf-8","json":null,"text":"cá","base64":null})"},
      {"", "ok", R"({"status":200,"contentType":"","json":null,"text":"ok","base64":null})"},
      {std::nullopt, png,
       R"({"status":200,"contentType":"application/octet-stream","json":null,"text":null,"base64":"iVBORw0KGgo="})"},
      {"image/png\x01", "x",
       R"({"status":200,"contentType":"application/octet-stream","json":null,"text":"x","base64":null})"},
      {"image/p\xc3\xa1ng", "x",
       R"({"status":200,"contentType":"application/octet-stream","json":null,"text":"x","base64":null})"},
  };
  for (const auto& c : cases) {
    HttpResponse response;
    response.status = 200;
    response.content_type = c.content_type;
    response.body = c.body;
    EXPECT_EQ(to_json_text(desktop_api_reply(response).value()), c.reply) << c.content_type.value_or("(none)");
  }
}

// desktop_api and desktop_login through the router, against a stand-in that plays the
// maker's hosts over TLS: the client reaches every host of the maker's domain at the
// stand-in, trusting the test authority.
class MakerHosts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string domain(maker_domain());
    server_ = new testing::StandinServer(true, {domain, "*." + domain});
    ASSERT_TRUE(route_maker_hosts_to_loopback(static_cast<std::uint16_t>(server_->https_port()), server_->ca_file()));
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { server_->reset(); }

  static std::string url(std::string_view path) {
    return "https://api." + std::string(maker_domain()) + std::string(path);
  }

  testing::CommandOutcome api(Json call) { return call_command(state_, "desktop_api", {{"call", std::move(call)}}); }

  static testing::StandinServer* server_;
  AppState state_;
};

testing::StandinServer* MakerHosts::server_ = nullptr;

TEST_F(MakerHosts, CommandsRunAsTasks) {
  for (const char* name : {"desktop_api", "desktop_login"}) {
    const CommandRow* row = find_command(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->mode, CommandMode::async) << name;
  }
}

TEST_F(MakerHosts, SendsWhatThePageDescribed) {
  const std::string language(100, 'v');
  auto echo = api({{"url", url("/maker/echo?x=1")},
                   {"method", " post "},
                   {"body", {{"zone", {{"id", "z1"}}}}},
                   {"token", "  page-token  "},
                   {"acceptLanguage", language}});
  ASSERT_TRUE(echo.ok) << echo.value.dump();
  EXPECT_EQ(echo.value["status"], 200);
  const Json& seen = echo.value["json"];
  EXPECT_EQ(seen["method"], "POST");
  EXPECT_EQ(seen["query"], "x=1");
  EXPECT_EQ(seen["json"], (Json{{"zone", {{"id", "z1"}}}}));
  EXPECT_EQ(seen["headers"]["authorization"], "Bearer page-token");
  EXPECT_EQ(seen["headers"]["accept-language"], std::string(64, 'v'));
  EXPECT_EQ(seen["headers"]["content-type"], "application/json");
  EXPECT_EQ(seen["headers"]["user-agent"], kMakerUserAgent);
  EXPECT_EQ(seen["headers"]["host"], "api." + std::string(maker_domain()));

  // A GET carries its body too; a null body and blank texts send nothing.
  auto get = api({{"url", url("/maker/echo")}, {"method", "GET"}, {"body", Json::array({1})}});
  EXPECT_EQ(get.value["json"]["method"], "GET");
  EXPECT_EQ(get.value["json"]["body"], "[1]");
  auto bare = api({{"url", url("/maker/echo")},
                   {"method", "DELETE"},
                   {"body", nullptr},
                   {"token", "   "},
                   {"acceptLanguage", " "}});
  const Json& headers = bare.value["json"]["headers"];
  EXPECT_EQ(bare.value["json"]["body"], "");
  EXPECT_FALSE(headers.contains("authorization"));
  EXPECT_FALSE(headers.contains("accept-language"));
  EXPECT_FALSE(headers.contains("content-type"));

  // An address of 64 KiB as the page sent it is read, and sent without the spaces around it.
  const std::string at_limit = url("/maker/echo?at=limit");
  auto longest = api({{"url", at_limit + std::string(kMaxAddressBytes - at_limit.size(), ' ')}, {"method", "GET"}});
  ASSERT_TRUE(longest.ok) << longest.value.dump();
  EXPECT_EQ(longest.value["json"]["query"], "at=limit");
}

TEST_F(MakerHosts, AnswersOfEveryKind) {
  auto text = api({{"url", url("/maker/text")}, {"method", "GET"}});
  EXPECT_EQ(text.value["text"], "Xin chào, ngư dân! 🐟");
  auto png = api({{"url", url("/maker/png")}, {"method", "GET"}});
  EXPECT_EQ(png.value["contentType"], "image/png");
  EXPECT_TRUE(png.value["base64"].get<std::string>().starts_with("iVBORw0KGgo")) << png.value.dump();
  EXPECT_EQ(png.value["text"], nullptr);

  server_->script(Json::array({{{"path", "/maker/broken"}, {"status", 500}, {"json", {{"detail", "down"}}}}}));
  auto broken = api({{"url", url("/maker/broken")}, {"method", "GET"}});
  ASSERT_TRUE(broken.ok);
  EXPECT_EQ(broken.value["status"], 500);
  EXPECT_EQ(broken.value["json"]["detail"], "down");
  auto missing = api({{"url", url("/maker/none")}, {"method", "GET"}});
  ASSERT_TRUE(missing.ok);
  EXPECT_EQ(missing.value["status"], 404);

  // The status came, the body broke off.
  server_->script(Json::array({{{"path", "/maker/cut"}, {"status", 200}, {"body", "half"}, {"truncate", true}}}));
  auto cut = api({{"url", url("/maker/cut")}, {"method", "GET"}});
  EXPECT_FALSE(cut.ok);
  EXPECT_EQ(cut.value, "Không đọc được phản hồi");
}

// Writing such an answer out for the page once recursed per level and ended the process.
TEST_F(MakerHosts, AnAnswerNestedTooDeeplyIsUnreadable) {
  const std::string deep(200'000, '[');
  for (const std::string& body : {deep, deep + std::string(200'000, ']')}) {
    server_->script(
        Json::array({{{"path", "/maker/deep"}, {"status", 200}, {"body", body}, {"contentType", "application/json"}}}));
    auto answer = api({{"url", url("/maker/deep")}, {"method", "GET"}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, "Không đọc được phản hồi");
  }
  const std::string nested = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  server_->script(Json::array(
      {{{"path", "/maker/nested"}, {"status", 200}, {"body", nested}, {"contentType", "application/json"}}}));
  auto answer = api({{"url", url("/maker/nested")}, {"method", "GET"}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(to_json_text(answer.value["json"]), nested);
}

TEST_F(MakerHosts, SizeLimitAtItsBoundary) {
  auto largest = api({{"url", url("/maker/bytes/12582912")}, {"method", "GET"}});
  ASSERT_TRUE(largest.ok) << largest.value.dump().substr(0, 200);
  EXPECT_EQ(largest.value["text"].get<std::string>().size(), 12'582'912u);
  auto over = api({{"url", url("/maker/bytes/12582913")}, {"method", "GET"}});
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.value, "Phản hồi quá lớn");
}

TEST_F(MakerHosts, RedirectsComeBackUnfollowed) {
  testing::StandinServer target(server_->certificates());
  const std::string elsewhere = "https://127.0.0.1:" + std::to_string(target.https_port()) + "/maker/echo";
  auto moved = api({{"url", url("/maker/redirect?to=" + elsewhere)}, {"method", "GET"}, {"token", "secret"}});
  ASSERT_TRUE(moved.ok) << moved.value.dump();
  EXPECT_EQ(moved.value["status"], 302);
  EXPECT_TRUE(target.requests().empty());

  // The target would have answered a client that followed: the test above means something.
  auto client = HttpClient::build([&] {
    HttpClientConfig config = maker_client_config();
    config.extra_ca_file = server_->ca_file();
    return config;
  }());
  HttpRequest direct;
  direct.url = elsewhere;
  auto reached = (*client)->send(direct);
  ASSERT_TRUE(reached) << reached.error();
  EXPECT_EQ(reached->status, 200);
  EXPECT_EQ(target.requests().size(), 1u);
}

TEST_F(MakerHosts, RefusalsAndBadHeadersSendNothing) {
  const struct {
    Json call;
    const char* text;
  } cases[] = {
      {{{"url", url("/maker/echo")}, {"method", "HEAD"}}, "Phương thức không được phép"},
      {{{"url", url("/api/v2/auth//admin/login")}, {"method", "POST"}},
       "Đăng nhập không đi qua API chung của giao diện"},
      {{{"url", url("/api/v2/auth/admin/%6Cogin")}, {"method", "POST"}},
       "Đăng nhập không đi qua API chung của giao diện"},
      {{{"url", url("/API/V2/AUTH/ADMIN/LOGIN")}, {"method", "POST"}},
       "Đăng nhập không đi qua API chung của giao diện"},
      {{{"url", url("/api/v2/auth/%20admin/login")}, {"method", "POST"}},
       "Đăng nhập không đi qua API chung của giao diện"},
      {{{"url", url("/api/v2/auth/adm%C4%B1n/login")}, {"method", "POST"}},
       "Đăng nhập không đi qua API chung của giao diện"},
      {{{"url", url("/api/v2/auth/admin/x/%2e%2e%2e/%2e%2e;/%2e%2e;/login")}, {"method", "POST"}},
       "API không thuộc Solvane"},
      {{{"url", url("/api/v2/auth/admin%00/login")}, {"method", "POST"}}, "URL không hợp lệ"},
      {{{"url", url("/api/v2/auth/admin/%u006Cogin")}, {"method", "POST"}}, "URL không hợp lệ"},
      {{{"url", "http://api." + std::string(maker_domain()) + "/maker/echo"}, {"method", "GET"}},
       "Chỉ gọi HTTPS của Solvane"},
      {{{"url", "https://127.0.0.1:" + std::to_string(server_->https_port()) + "/maker/echo"}, {"method", "GET"}},
       "API không thuộc Solvane"},
      {{{"url", url("/maker/echo")}, {"method", "GET"}, {"token", "a\r\nX-Injected: 1"}},
       "Không kết nối được máy chủ Solvane"},
      {{{"url", url("/maker/echo")}, {"method", "GET"}, {"token", "a\nb"}}, "Không kết nối được máy chủ Solvane"},
      {{{"url", url("/maker/echo")}, {"method", "GET"}, {"acceptLanguage", std::string("vi\0en", 5)}},
       "Không kết nối được máy chủ Solvane"},
      // Past 64 KiB as the page sent it, the spaces a browser drops around it counted.
      {{{"url", url("/maker/echo") + std::string(kMaxAddressBytes, ' ')}, {"method", "GET"}},
       "API không thuộc Solvane"},
  };
  for (const auto& c : cases) {
    auto outcome = api(c.call);
    EXPECT_FALSE(outcome.ok) << c.call.dump();
    EXPECT_EQ(outcome.value, c.text) << c.call.dump();
  }
  EXPECT_TRUE(server_->requests().empty()) << server_->requests().dump();
}

TEST_F(MakerHosts, SlowAnswerRunsOutOfTime) {
  auto client = HttpClient::build([&] {
    HttpClientConfig config = maker_client_config();
    config.request_timeout = std::chrono::milliseconds(500);
    config.extra_ca_file = server_->ca_file();
    config.loopback_route =
        LoopbackRoute{std::string(maker_domain()), static_cast<std::uint16_t>(server_->https_port())};
    return config;
  }());
  DesktopApiCall call;
  call.url = url("/maker/slow?ms=3000");
  call.method = "GET";
  auto reply = send_desktop_api_call(**client, call, maker_domain());
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "Không kết nối được máy chủ Solvane");
}

TEST_F(MakerHosts, AdministratorSignIn) {
  auto signed_in =
      call_command(state_, "desktop_login", {{"usr", "  admin  "}, {"pwd", "harbour-master"}, {"deviceInfo", "x"}});
  ASSERT_TRUE(signed_in.ok) << signed_in.value.dump();
  EXPECT_EQ(signed_in.value["errorCode"], 1000);
  const Json sent = server_->requests("/api/v2/auth/admin/login").back();
  EXPECT_EQ(sent["body"], R"({"deviceInfo":"desktop:win32:)" + std::string(kMakerUserAgent) +
                              R"(","platform":"desktop","pwd":"harbour-master","usr":"admin"})");
  EXPECT_EQ(sent["headers"]["accept"], "application/json");
  EXPECT_EQ(sent["headers"]["user-agent"], kMakerUserAgent);

  auto wrong = call_command(state_, "desktop_login", {{"usr", "admin"}, {"pwd", "  "}, {"deviceInfo", ""}});
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.value, "Sai tên đăng nhập hoặc mật khẩu");
  EXPECT_EQ(server_->requests("/api/v2/auth/admin/login").back()["json"]["pwd"], "  ");

  server_->script(Json::array({
      {{"path", "/api/v2/auth/admin/login"}, {"status", 200}, {"json", {{"errorCode", 1001}, {"message", ""}}}},
      {{"path", "/api/v2/auth/admin/login"}, {"status", 401}, {"json", {{"message", "Tài khoản bị khóa"}}}},
      {{"path", "/api/v2/auth/admin/login"}, {"status", 200}, {"json", {{"errorCode", 1001.5}}}},
      {{"path", "/api/v2/auth/admin/login"}, {"status", 200}, {"body", "{}"}, {"truncate", true}},
      {{"path", "/api/v2/auth/admin/login"},
       {"status", 200},
       {"body", "<html>Wi-Fi</html>"},
       {"contentType", "text/html"}},
      {{"path", "/api/v2/auth/admin/login"},
       {"status", 302},
       {"json", {{"message", "Đăng nhập Wi-Fi cảng"}}},
       {"headers", {{"Location", "http://portal.invalid/login"}}}},
      {{"path", "/api/v2/auth/admin/login"},
       {"status", 403},
       {"body", "<html>Blocked</html>"},
       {"contentType", "text/html"}},
      {{"path", "/api/v2/auth/admin/login"}, {"status", 407}, {"json", {{"message", "Proxy sign-in needed"}}}},
      {{"path", "/api/v2/auth/admin/login"},
       {"status", 429},
       {"body", "<html>Too many requests</html>"},
       {"contentType", "text/html"}},
      {{"path", "/api/v2/auth/admin/login"}, {"status", 429}},
  }));
  const Json args{{"usr", "admin"}, {"pwd", "x"}, {"deviceInfo", ""}};
  EXPECT_EQ(call_command(state_, "desktop_login", args).value, "Yêu cầu thất bại");
  EXPECT_EQ(call_command(state_, "desktop_login", args).value, "Tài khoản bị khóa");
  EXPECT_TRUE(call_command(state_, "desktop_login", args).ok);  // a fractional code is no failure code
  EXPECT_EQ(call_command(state_, "desktop_login", args).value, "Máy chủ đăng nhập trả dữ liệu không đọc được");
  // A page with its 200 signs nobody in.
  EXPECT_EQ(call_command(state_, "desktop_login", args).value, "Máy chủ đăng nhập trả dữ liệu không đọc được");
  // The network's answers in the server's place (a portal's redirect, a proxy's page or its
  // sign-in): the server was not reached, and their words are none of its.
  for (const char* answer : {"a portal's redirect", "a proxy's 403 page", "a proxy's 407"}) {
    EXPECT_EQ(call_command(state_, "desktop_login", args).value, "Không kết nối được máy chủ đăng nhập") << answer;
  }
  // The maker's rate limiter, whatever its body: the server's own "not now", no network
  // to check.
  for (const char* answer : {"a 429 page", "an empty 429"}) {
    EXPECT_EQ(call_command(state_, "desktop_login", args).value, "Yêu cầu thất bại") << answer;
  }

  const std::size_t before = server_->requests().size();
  EXPECT_EQ(call_command(state_, "desktop_login", {{"usr", "  "}, {"pwd", "x"}, {"deviceInfo", ""}}).value,
            "Thiếu tên đăng nhập hoặc mật khẩu");
  EXPECT_EQ(call_command(state_, "desktop_login", {{"usr", "admin"}, {"pwd", ""}, {"deviceInfo", ""}}).value,
            "Thiếu tên đăng nhập hoặc mật khẩu");
  EXPECT_EQ(server_->requests().size(), before);
}

}  // namespace
}  // namespace pelora
