#include <gtest/gtest.h>

#include "app/account/registration_commands.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

using Command = Answer (*)(AppState&, const CommandArgs&);

constexpr const char* kRegister = "/api/v1/auth/register";
constexpr const char* kUnreachableEn =
    "Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.";

// Starts from a form that passes the local checks, so each case names just what it changes. A
// member in changes replaces the whole value, and a null stays in the form as null instead of
// removing the member.
Json form(Json changes = Json::object()) {
  Json f{{"email", "sea@pelora.test"}, {"password", "long-enough"}, {"country", "VN"}, {"termsVersion", "2026-11-01"}};
  f.update(changes);
  return f;
}

class Registration : public testing::StandinTest {
 protected:
  // Failures are parsed as well, since a refused command also answers with JSON: an object for the
  // account commands, a plain string for the catalogue. A wrong ok is recorded without stopping,
  // so the caller's comparison still runs and shows the reply.
  Json run(Command command, const char* name, const Json& args, bool want_ok) {
    AppState state;  // these commands need no shared state
    const Answer answer = command(state, CommandArgs(name, args));
    EXPECT_EQ(answer.ok, want_ok) << name << ": " << answer.json;
    return Json::parse(answer.json);
  }
  Json register_form(const Json& f, bool want_ok, const char* language = "en") {
    return run(pelora_register, "pelora_register", {{"form", f}, {"language", language}}, want_ok);
  }
};

TEST_F(Registration, LocalChecksRefuseBeforeAnythingIsSent) {
  // The row with two faults pins the order: the email is reported before the password. "ňěšť čš"
  // is 7 characters but 13 bytes in UTF-8, so it is refused only if the length is counted in
  // characters. "84" has the right length for a country but no letters.
  const struct {
    Json changes;
    const char* code;
    const char* field;
    const char* message;
  } cases[] = {
      {{{"email", "   "}}, "invalid_email", "email", "Enter a valid email address."},
      {{{"email", "no-at-sign"}, {"password", "short"}}, "invalid_email", "email", "Enter a valid email address."},
      {{{"password", "seven77"}}, "password_too_short", "password", "The password needs at least 8 characters."},
      {{{"password", "ňěšť čš"}}, "password_too_short", "password", "The password needs at least 8 characters."},
      {{{"country", "VNM"}}, "invalid_country", "country", "Choose a country from the list."},
      {{{"country", "V"}}, "invalid_country", "country", "Choose a country from the list."},
      {{{"country", "84"}}, "invalid_country", "country", "Choose a country from the list."},
      {{{"termsVersion", "  "}},
       "validation_failed",
       "terms",
       "You need to accept the Terms of Use to create an account."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(register_form(form(c.changes), false),
              Json({{"code", c.code}, {"field", c.field}, {"message", c.message}}))
        << c.changes.dump();
  }
  // The refusals alone would not show who made them; the zero count does.
  EXPECT_EQ(server_->count(kRegister), 0u);
}

TEST_F(Registration, SendsTheCleanedForm) {
  // White space around each value is dropped except in the password, where it may be part of what
  // the user chose. The country is raised to "VN" and the language lowered to "th".
  const Json info = register_form(form({{"email", " sea@pelora.test "},
                                        {"password", " ňěšť čšž "},
                                        {"country", " vn "},
                                        {"fullname", "  Lê Văn Hải "},
                                        {"accountLanguage", "TH"},
                                        {"termsVersion", " 2026-11-01 "}}),
                                  true);
  EXPECT_EQ(info, Json({{"expiresInSeconds", 900}, {"resendAfterSeconds", 60}}));
  const Json sent = server_->requests(kRegister).at(0);
  EXPECT_EQ(sent["json"], Json({{"accept_terms", true},
                                {"country", "VN"},
                                {"email", "sea@pelora.test"},
                                {"fullname", "Lê Văn Hải"},
                                {"language", "th"},
                                {"password", " ňěšť čšž "},
                                {"terms_version", "2026-11-01"}}));
  // Looks at the raw text instead of the parsed body. rfind with position 0 can match only at the
  // start, so 0 means "begins with" and anything else gives npos.
  EXPECT_EQ(sent["body"].get<std::string>().rfind("{\"accept_terms\":true,\"country\"", 0), 0u);  // keys ascending
}

TEST_F(Registration, BodyDefaults) {
  // A name that is absent, blank or null becomes null in the body. A language that is absent or
  // unknown becomes "vi", while "zh-Hant" is mapped to "zh-TW".
  const struct {
    Json changes;
    Json fullname;
    const char* language;
  } cases[] = {
      {Json::object(), nullptr, "vi"},
      {{{"fullname", "   "}, {"accountLanguage", "zh-Hant"}}, nullptr, "zh-TW"},
      {{{"fullname", nullptr}, {"accountLanguage", "klingon"}}, nullptr, "vi"},
  };
  for (const auto& c : cases) {
    const SignupForm f = read_signup_form(form(c.changes)).value();
    const Json body = registration_body(f);
    EXPECT_EQ(body["fullname"], c.fullname);
    EXPECT_EQ(body["language"], c.language);
  }
}

TEST_F(Registration, BackendAnswers) {
  const auto answer = [](int status, const Json& json) {
    return Json{{"path", kRegister}, {"status", status}, {"json", json}};
  };
  // Eight rules for eight calls. Each number falls back on its own: 0 seconds gives 900 while the
  // 30 beside it is kept, and a fraction, a string or a negative number falls back too. The
  // dropped connection is scripted twice because libcurl may send once more on a fresh connection.
  server_->script(Json::array({
      answer(200, {{"result", {{"expires_in_seconds", 600}}}}),
      answer(200, {{"expires_in_seconds", 0}, {"resend_after_seconds", 30}}),  // no result: the answer itself
      answer(200, {{"result", {{"expires_in_seconds", 12.5}, {"resend_after_seconds", "30"}}}}),
      answer(200, {{"result", {{"expires_in_seconds", -5}}}}),
      answer(201, {{"result", Json::object()}}),
      // No code was sent for a page in the backend's place.
      {{"path", kRegister}, {"status", 200}, {"body", "<html>"}},
      {{"path", kRegister}, {"status", 503}},
      {{"path", kRegister}, {"drop", true}, {"times", 2}},
  }));
  // What the first four rules give, in the same order.
  const Json answers[] = {
      Json{{"expiresInSeconds", 600}, {"resendAfterSeconds", 60}},
      Json{{"expiresInSeconds", 900}, {"resendAfterSeconds", 30}},
      Json{{"expiresInSeconds", 900}, {"resendAfterSeconds", 60}},
      Json{{"expiresInSeconds", 900}, {"resendAfterSeconds", 60}},
  };
  for (const Json& want : answers) EXPECT_EQ(register_form(form(), true), want);
  // The fifth rule: a 201 is not taken as success, even with a result object in it.
  EXPECT_EQ(register_form(form(), false),
            Json({{"code", "error"}, {"field", nullptr}, {"message", "That did not work. Try again later."}}));
  // The last three rules, a page, an empty 503 and a dropped connection, all look the same to the
  // user. The field is null because no input is at fault.
  const Json unreachable{{"code", "unreachable"}, {"field", nullptr}, {"message", kUnreachableEn}};
  EXPECT_EQ(register_form(form(), false), unreachable);
  EXPECT_EQ(register_form(form(), false), unreachable);
  EXPECT_EQ(register_form(form(), false), unreachable);
}

TEST_F(Registration, BackendRefusalsAreAccountErrors) {
  EXPECT_EQ(register_form(form({{"email", "captain@pelora.test"}}), false, "vi"),
            Json({{"code", "email_taken"},
                  {"field", "email"},
                  {"message", "Email này đã có tài khoản. Hãy đăng nhập hoặc đặt lại mật khẩu."}}));
  EXPECT_EQ(register_form(form({{"country", "FR"}}), false)["code"], "country_not_available");
  // Kept last, because from here on even the plain form is refused.
  server_->configure({{"signupEnabled", false}});
  EXPECT_EQ(register_form(form(), false), Json({{"code", "signup_unavailable"},
                                                {"field", nullptr},
                                                {"message", "Sign-up is not open yet. Please try again later."}}));
}

TEST_F(Registration, Resend) {
  EXPECT_EQ(run(pelora_register_resend, "pelora_register_resend", {{"email", " sea@pelora.test "}}, true),
            Json({{"expiresInSeconds", 900}, {"resendAfterSeconds", 60}}));
  EXPECT_EQ(server_->requests("/api/v1/auth/register/resend").at(0)["json"], Json({{"email", "sea@pelora.test"}}));

  // Nothing checked locally: the backend refuses the empty address.
  EXPECT_EQ(run(pelora_register_resend, "pelora_register_resend", {{"email", ""}, {"language", "en"}}, false),
            Json({{"code", "validation_failed"}, {"field", "email"}, {"message", "Enter a valid email address."}}));
  // The second request is the one with the empty address.
  EXPECT_EQ(server_->count("/api/v1/auth/register/resend"), 2u);
}

TEST_F(Registration, Catalog) {
  const Json seeded = run(pelora_public_catalog, "pelora_public_catalog", Json::object(), true);
  EXPECT_EQ(seeded["signupEnabled"], true);
  EXPECT_EQ(seeded["countries"].at(0)["code"], "VN");
  EXPECT_TRUE(seeded["regions"].is_array());

  const char* path = "/api/v1/public/catalog";
  // Only a real true opens sign-up, so "yes" counts as false. Countries that are not a list, and
  // regions that are absent, become null.
  const Json yes_and_country_object{{"signup", {{"enabled", "yes"}}}, {"countries", Json{{"VN", 1}}}};
  // Without a result member the answer itself is read. An empty list stays an empty list and does
  // not turn into null.
  const Json enabled_without_result{{"signup", {{"enabled", true}}}, {"regions", Json::array()}};
  server_->script(Json::array({
      {{"path", path}, {"status", 200}, {"json", {{"result", yes_and_country_object}}}},
      {{"path", path}, {"status", 200}, {"json", enabled_without_result}},
      // A backend without a catalogue: its own 404, or its bare 501.
      {{"path", path}, {"status", 404}, {"json", {{"errorCode", "not_found"}, {"message", "No such endpoint."}}}},
      {{"path", path}, {"status", 501}},
      {{"path", path}, {"status", 500}},
      // The network's 404 and 501 in its place say nothing of sign-up.
      {{"path", path}, {"status", 404}},
      {{"path", path}, {"status", 501}, {"body", "<html>Not Implemented</html>"}, {"contentType", "text/html"}},
  }));
  // The first four rules succeed; the 404 with a JSON error and the bare 501 give a catalogue with
  // sign-up closed.
  const Json catalogs[] = {
      Json{{"signupEnabled", false}, {"countries", nullptr}, {"regions", nullptr}},
      Json{{"signupEnabled", true}, {"countries", nullptr}, {"regions", Json::array()}},
      Json{{"signupEnabled", false}, {"countries", nullptr}, {"regions", nullptr}},
      Json{{"signupEnabled", false}, {"countries", nullptr}, {"regions", nullptr}},
  };
  for (const Json& want : catalogs)
    EXPECT_EQ(run(pelora_public_catalog, "pelora_public_catalog", Json::object(), true), want);
  // The fifth rule, the 500, is a failure, and the reply is a bare string in the language asked
  // for.
  EXPECT_EQ(run(pelora_public_catalog, "pelora_public_catalog", {{"language", "zh-CN"}}, false),
            "连不上 Pelora 服务器。请检查网络（互联网/VSAT）后再试。");
  // The last two rules: an empty 404 and a 501 carrying a page fail, unlike the backend's own 404
  // and 501 above.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(run(pelora_public_catalog, "pelora_public_catalog", {{"language", "en"}}, false),
              "Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.");
  }
  // The reply keeps the record's member order.
  AppState state;
  EXPECT_EQ(pelora_public_catalog(state, CommandArgs("pelora_public_catalog", Json::object()))
                .json.rfind("{\"signupEnabled\":true,\"countries\":", 0),
            0u);
}

TEST(RegistrationArguments, AFormMissingAMemberIsRefusedByTheRouterRules) {
  AppState state;
  EXPECT_EQ(pelora_register(state, CommandArgs("pelora_register", {{"form", {{"email", "a"}}}})).json,
            "\"invalid args `form` for command `pelora_register`: missing field `password`\"");
}

}  // namespace
}  // namespace pelora
