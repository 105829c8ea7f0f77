// What every native reader of the backend's answers makes of answers that are not the
// backend's word: a harbour's sign-in page or its redirect, a body cut off after its head,
// JSON of another shape, and a proxy's refusals. No success is read from them, no refusal
// of the backend's either (they fail as not reaching the server), and nothing the fisher
// holds (the stored sign-in above all) is given up for them. Beside them, what the backend
// itself may answer: an empty body where a reader needs none, its own refusals, which do
// end a renewed sign-in, and its server errors. A 429 is the backend's too, whatever its
// body: only the maker's rate limiter answers it, with a page of its own or nothing, and
// it is a "not now", never a server out of reach nor a sign-in refused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/account/auth_state.h"
#include "app/account/session.h"
#include "app/assistant/fishing_data.h"
#include "app/assistant/zone_conditions.h"
#include "app/tests/auth_fakes.h"
#include "app/tests/captured_events.h"
#include "app/tests/router_call.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

using testing::call_command;
using testing::CommandOutcome;

constexpr const char* kUnreachableEn =
    "Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.";
constexpr const char* kNotConfiguredEn = "AI is not configured on the Pelora server yet. Contact your administrator.";
constexpr const char* kTooManyRequestsEn = "Too many requests. Try again in a few minutes.";
constexpr const char* kAiRateLimitedEn = "The assistant is rate limited. Wait a moment and ask again.";
constexpr const char* kAiSignInEn = "Sign in to your Pelora account to use the AI Assistant.";
constexpr const char* kPage = "<!doctype html><html><body><h1>Wi-Fi cảng cá</h1>Đăng nhập để dùng mạng.</body></html>";

class AnswerReaders : public testing::StandinTest {
 public:
  // The stand-in as seeded, and nobody signed in here.
  void fresh() {
    server_->reset();
    entry_ = std::make_shared<testing::MemoryCredentialEntry>();
    state_.auth = std::make_shared<AuthState>(entry_);
  }

  void sign_in() {
    const auto outcome = call_command(state_, "pelora_login", {{"login", "captain"}, {"password", "sea-breeze-42"}});
    ASSERT_TRUE(outcome.ok) << outcome.text;
  }

  std::optional<SessionTokens> session() {
    std::lock_guard lock(state_.auth->session_lock);
    return state_.auth->session;
  }

  CommandOutcome run(const char* command, Json args) {
    args["language"] = "en";
    return call_command(state_, command, args);
  }

  // A command's outcome: "success", or its failure as the unreachable text, the words for
  // too many requests ("not now") or another.
  static std::string verdict(const CommandOutcome& outcome) {
    if (outcome.ok) return "success";
    const Json& text = outcome.value.is_object() ? outcome.value["message"] : outcome.value;
    if (text == kTooManyRequestsEn) return "not now";
    return text == kUnreachableEn ? "unreachable" : "failure";
  }

  // The assistant's closures lookup: its data, "not offered", or its failure's text.
  std::string data_lookup() {
    const LookupOutcome outcome =
        fetch_closures(DataContext{*state_.auth, UiLanguage::en}, "active", std::nullopt, std::nullopt);
    if (outcome.is_data()) return "data";
    if (outcome.kind == LookupOutcome::Kind::not_available) return "not offered";
    if (outcome.failure == kUnreadableData) return "unreadable";
    return outcome.failure == data_unreachable_text(UiLanguage::en) ? "unreachable" : outcome.failure;
  }

  // The assistant's read of a saved zone named by the model, as the zone tool makes it.
  std::string zone_lookup() {
    PartsCollector parts;
    testing::CapturedEvents sink;
    const TurnEvents events{sink, "req-1"};
    const ToolCallContext context{
        .language = UiLanguage::en, .auth = state_.auth.get(), .parts = parts, .events = events};
    const ToolResult read = run_zone_conditions_tool(context, {{"zone_id", "zone_0001"}});
    if (read.ok()) return "success";
    return read.error() == kUnreachableEn ? "unreachable" : "failure";
  }

  // The page proxy's reply as the page reads it: the status handed on and its body as
  // read, or the backend not reached.
  std::string proxy_reply() {
    const auto reply = run("pelora_api", {{"method", "GET"}, {"path", "/api/v1/me/profile"}});
    if (reply.value["status"] == 503 && reply.value["json"]["errorCode"] == "unreachable" &&
        reply.value["json"]["message"] == kUnreachableEn) {
      return "unreachable";
    }
    if (!reply.value.contains("body")) return "no body member";
    return reply.value["status"].dump() + " " + reply.value["body"].get<std::string>();
  }

  // The assistant status's text, and `reachable` with it: false with the unreachable text
  // alone, so the page never says the server is out of reach while it answers.
  std::string assistant_status() {
    const Json status = run("assistant_status", Json::object()).value;
    std::string said = "refused";
    if (status["configured"] == true) said = "ready";
    if (status["message"] == kUnreachableEn) said = "unreachable";
    if (status["message"] == kNotConfiguredEn) said = "not configured";
    if (status["message"] == kAiRateLimitedEn) said = "rate limited";
    if (status["message"] == kAiSignInEn) said = "not signed in";
    if (status["reachable"] == (said != "unreachable")) return said;
    return said + ", reachable " + status["reachable"].dump();
  }

  std::shared_ptr<testing::MemoryCredentialEntry> entry_;
  AppState state_;
};

// Who sends a reader's request: anyone, the signed-in user with the session's token, or
// the session's authorized exchange (or the assistant status, which renews as it does),
// which sends it once more, with a renewed token, after the backend's own 401 and after
// nothing else.
enum class Sender { anyone, signed_in, exchange };

// A reader: the request whose answer it reads, the answer it reads as a success (cut off
// in the rows that cut answers), and what it made of the row's answer.
struct Reader {
  const char* name;
  const char* method;
  const char* path;
  Sender sender;
  Json good;
  std::function<std::string(AnswerReaders&)> read;
};

TEST_F(AnswerReaders, AnswersThatAreNotTheBackendsAreNeverItsWord) {
  const Json three =
      Json::array({{{"lng", 104.8}, {"lat", 8.4}}, {{"lng", 104.9}, {"lat", 8.4}}, {{"lng", 104.9}, {"lat", 8.5}}});
  const Reader readers[] = {
      {"renewal",
       "POST",
       "/api/v1/auth/refresh",
       Sender::signed_in,
       {{"result", {{"accessToken", "at-new"}, {"refreshToken", "rt-new"}}}},
       // Kept: the session and the stored sign-in as they were, renewed by the backend
       // once it answers again.
       [](AnswerReaders& t) -> std::string {
         const std::string refresh = t.session()->refresh_token;
         (void)force_token_refresh(*t.state_.auth);
         const auto after = t.session();
         if (!after && !t.entry_->stored()) return "cleared";
         if (!after || after->refresh_token != refresh || t.entry_->stored() != refresh) return "renewed";
         const auto again = force_token_refresh(*t.state_.auth);
         return again.ok() && again->has_value() && t.entry_->stored() != refresh ? "kept" : "kept, never renewed";
       }},
      {"sign-in",
       "POST",
       "/api/v1/auth/login",
       Sender::anyone,
       {{"result", {{"accessToken", "at-new"}, {"refreshToken", "rt-new"}}}},
       [](AnswerReaders& t) {
         return verdict(t.run("pelora_login", {{"login", "captain"}, {"password", "sea-breeze-42"}}));
       }},
      {"user record",
       "GET",
       "/api/v1/me",
       Sender::signed_in,
       {{"result", {{"id", "u-1001"}, {"username", "someone-else"}}}},
       [](AnswerReaders& t) -> std::string {
         const Json before = t.session()->user;
         const auto changed =
             t.run("pelora_change_password", {{"currentPassword", "sea-breeze-42"}, {"newPassword", "new-password-1"}});
         if (!changed.ok) return "password not changed";
         return t.session()->user == before ? "kept" : "replaced";
       }},
      {"password change",
       "POST",
       "/api/v1/auth/change-password",
       Sender::signed_in,
       {{"result", {{"ok", true}}}},
       [](AnswerReaders& t) {
         return verdict(t.run("pelora_change_password",
                              {{"currentPassword", "sea-breeze-42"}, {"newPassword", "new-password-1"}}));
       }},
      {"sign-out",
       "POST",
       "/api/v1/auth/logout",
       Sender::signed_in,
       {{"result", {{"ok", true}}}},
       [](AnswerReaders& t) -> std::string {
         const auto outcome = t.run("pelora_logout", Json::object());
         return outcome.ok && !t.session() && !t.entry_->stored() ? "signed out" : "still signed in";
       }},
      {"code sent",
       "POST",
       "/api/v1/auth/register/resend",
       Sender::anyone,
       {{"result", {{"expires_in_seconds", 900}, {"resend_after_seconds", 60}}}},
       [](AnswerReaders& t) {
         return verdict(t.run("pelora_register_resend", {{"email", "sea@pelora.test"}}));
       }},
      {"code check",
       "POST",
       "/api/v1/auth/register/verify",
       Sender::anyone,
       {{"result", {{"accessToken", "at-new"}, {"refreshToken", "rt-new"}}}},
       [](AnswerReaders& t) {
         return verdict(t.run("pelora_register_verify", {{"email", "sea@pelora.test"}, {"code", "123456"}}));
       }},
      {"sign-up",
       "GET",
       "/api/v1/public/catalog",
       Sender::anyone,
       {{"result", {{"signup", {{"enabled", true}}}}}},
       [](AnswerReaders& t) { return verdict(t.run("pelora_public_catalog", Json::object())); }},
      {"zones list",
       "GET",
       "/api/v1/fishing-zones",
       Sender::exchange,
       {{"result", Json::array()}},
       [](AnswerReaders& t) { return verdict(t.run("pelora_zones_list", Json::object())); }},
      {"zone create",
       "POST",
       "/api/v1/fishing-zones",
       Sender::exchange,
       {{"result", {{"id", "zone_0009"}, {"name", "Hòn Khoai"}}}},
       [three](AnswerReaders& t) {
         return verdict(t.run("pelora_zone_create", {{"zone", {{"coordinates", three}}}}));
       }},
      {"zone archive",
       "DELETE",
       "/api/v1/fishing-zones/zone_0001",
       Sender::exchange,
       {{"result", {{"archived", true}}}},
       [](AnswerReaders& t) {
         return verdict(t.run("pelora_zone_archive", {{"id", "zone_0001"}}));
       }},
      {"page proxy",
       "GET",
       "/api/v1/me/profile",
       Sender::exchange,
       {{"result", {{"id", "u-1001"}}}},
       // How the page is to read the reply: the status handed on with its body as read, or
       // the backend not reached.
       [](AnswerReaders& t) { return t.proxy_reply(); }},
      {"assistant status",
       "GET",
       "/api/v1/ai/status",
       Sender::exchange,
       {{"result", {{"configured", true}}}},
       [](AnswerReaders& t) { return t.assistant_status(); }},
      {"data lookup",
       "GET",
       "/api/pelora/closures",
       Sender::exchange,
       {{"type", "FeatureCollection"}, {"features", Json::array()}},
       [](AnswerReaders& t) { return t.data_lookup(); }},
      {"zone lookup",
       "GET",
       "/api/v1/fishing-zones/zone_0001",
       Sender::exchange,
       {{"result", {{"id", "zone_0001"}, {"polygonGeoJson", {{"type", "Polygon"}, {"coordinates", Json::array()}}}}}},
       [](AnswerReaders& t) { return t.zone_lookup(); }},
  };

  const char* const html = "text/html; charset=utf-8";
  struct Row {
    std::string name;
    Json answer;  // the scripted rule's answer; "truncate" cuts the reader's own good answer
    std::vector<const char*> cells;
    // The backend's own 401: the exchange renews the sign-in and sends its request again.
    bool sent_again = false;
  };
  std::vector<Row> rows = {
      // renewal, sign-in, user record, password change, sign-out, code sent, code check,
      // sign-up, zones list, zone create, zone archive, page proxy, assistant status,
      // data lookup, zone lookup
      {"a sign-in page with 200",
       {{"status", 200}, {"body", kPage}, {"contentType", html}},
       {"kept", "unreachable", "kept", "unreachable", "signed out", "unreachable", "unreachable", "unreachable",
        "unreachable", "unreachable", "unreachable", "200 unreadable", "unreachable", "unreadable", "unreachable"}},
      // The backend's 200 with nothing to say: the sign-up code sent with its defaults, and
      // a catalogue that offers no sign-up; no use to the readers that need a body.
      {"an empty 200",
       {{"status", 200}},
       {"kept", "unreachable", "kept", "success", "signed out", "success", "unreachable", "success", "unreachable",
        "unreachable", "success", "200 empty", "unreachable", "unreadable", "failure"}},
      {"the reader's answer cut after its head",
       {{"status", 200}, {"truncate", true}},
       {"kept", "unreachable", "kept", "unreachable", "signed out", "unreachable", "unreachable", "unreachable",
        "unreachable", "unreachable", "unreachable", "200 unreadable", "unreachable", "unreadable", "unreachable"}},
      {"JSON of another shape",
       {{"status", 200}, {"json", {{"ok", true}}}},
       {"kept", "unreachable", "kept", "success", "signed out", "success", "unreachable", "success", "unreachable",
        "failure", "success", "200 json", "unreachable", "unreadable", "failure"}},
      // JSON with a 4xx is the backend's word, with or without its error code: the renewal
      // it refuses ends the sign-in.
      {"a JSON 403 without an error code, the backend's refusal",
       {{"status", 403}, {"json", {{"message", "Forbidden"}}}},
       {"cleared", "failure", "kept", "failure", "signed out", "failure", "failure", "unreachable", "failure",
        "failure", "failure", "403 json", "refused", "Pelora API 403", "failure"}},
      // The backend's refusals of a sign-in revoked elsewhere. A 401 to an authorized request
      // or to the assistant status is renewed and the request sent again, which the backend
      // then answers (the zone to archive and to read is none of this account's).
      {"a bare 401",
       {{"status", 401}},
       {"cleared", "failure", "kept", "failure", "signed out", "failure", "failure", "unreachable", "success",
        "success", "failure", "200 json", "ready", "data", "failure"},
       true},
      // White space alone is no body.
      {"a 401 with white space alone",
       {{"status", 401}, {"body", "\r\n"}},
       {"cleared", "failure", "kept", "failure", "signed out", "failure", "failure", "unreachable", "success",
        "success", "failure", "200 json", "ready", "data", "failure"},
       true},
      {"a 401 with a message alone",
       {{"status", 401}, {"json", {{"message", "Signed out from another device"}}}},
       {"cleared", "failure", "kept", "failure", "signed out", "failure", "failure", "unreachable", "success",
        "success", "failure", "200 json", "ready", "data", "failure"},
       true},
      {"a 400 with an error code",
       {{"status", 400}, {"json", {{"errorCode", "validation_failed"}, {"message", "Bad request"}}}},
       {"cleared", "failure", "kept", "failure", "signed out", "failure", "failure", "unreachable", "failure",
        "failure", "failure", "400 json", "refused", "Pelora API 400", "failure"}},
      // A 5xx stays the server's error, a page with it too: the readers keep their words.
      {"a 502 page",
       {{"status", 502}, {"body", kPage}, {"contentType", html}},
       {"kept", "unreachable", "kept", "unreachable", "signed out", "unreachable", "unreachable", "unreachable",
        "failure", "failure", "failure", "502 unreadable", "refused", "Pelora API 502", "failure"}},
      // A 429 is the maker's rate limiter, in front of the backend and of no one else: the
      // backend's "not now" whatever its body. Nothing is cleared for it and nothing sent
      // again, and every reader tells it in its own words, the account commands that had
      // nothing more to say than that it did not work with those for too many requests.
      {"a 429 page",
       {{"status", 429}, {"body", kPage}, {"contentType", html}},
       {"kept", "not now", "kept", "not now", "signed out", "not now", "not now", "not now", "failure", "failure",
        "failure", "429 unreadable", "rate limited", "Pelora API 429", "failure"}},
      {"an empty 429",
       {{"status", 429}},
       {"kept", "not now", "kept", "not now", "signed out", "not now", "not now", "not now", "failure", "failure",
        "failure", "429 empty", "rate limited", "Pelora API 429", "failure"}},
      {"a 429 cut after its head",
       {{"status", 429}, {"truncate", true}},
       {"kept", "not now", "kept", "not now", "signed out", "not now", "not now", "not now", "failure", "failure",
        "failure", "429 unreadable", "rate limited", "Pelora API 429", "failure"}},
  };
  // JSON that is no object is the network's with any other 4xx, never with a 429: the
  // page proxy hands it on as it came, and no reader takes it for a server out of reach.
  for (const Json& json : {Json::array(), Json("slow down"), Json(nullptr)}) {
    rows.push_back({"a 429 with the JSON " + json.dump(),
                    {{"status", 429}, {"json", json}},
                    {"kept", "not now", "kept", "not now", "signed out", "not now", "not now", "not now", "failure",
                     "failure", "failure", "429 json", "rate limited", "Pelora API 429", "failure"}});
  }
  // The network's answers outside 2xx: the backend was not reached, whatever the status
  // says. Every reader fails them with its words for a server out of reach (the page proxy
  // hands the page an unreachable backend), and nothing is cleared or renewed for them.
  const std::vector<const char*> unreached = {"kept",        "unreachable", "kept",        "unreachable",
                                              "signed out",  "unreachable", "unreachable", "unreachable",
                                              "unreachable", "unreachable", "unreachable", "unreachable",
                                              "unreachable", "unreachable", "unreachable"};
  const struct {
    const char* name;
    Json answer;
  } network[] = {
      {"a proxy's 403 page", {{"status", 403}, {"body", kPage}, {"contentType", html}}},
      // No backend without a catalogue, nor data not offered.
      {"a 404 page", {{"status", 404}, {"body", kPage}, {"contentType", html}}},
      {"a proxy's 407 page", {{"status", 407}, {"body", kPage}, {"contentType", html}}},
      // No refusal of the token: the sign-in is not renewed for it, and nothing sent again.
      {"a proxy's 401 page", {{"status", 401}, {"body", kPage}, {"contentType", html}}},
      {"an empty 403", {{"status", 403}}},
      // The backend's 404s are its error objects.
      {"an empty 404", {{"status", 404}}},
      // A portal's "network authentication required".
      {"a portal's 511 page", {{"status", 511}, {"body", kPage}, {"contentType", html}}},
      // A harbour portal's redirects: the client follows none.
      {"a portal's empty 302", {{"status", 302}, {"headers", {{"Location", "http://portal.invalid/login"}}}}},
      {"a portal's empty 303", {{"status", 303}, {"headers", {{"Location", "http://portal.invalid/login"}}}}},
      {"a portal's empty 307", {{"status", 307}, {"headers", {{"Location", "http://portal.invalid/login"}}}}},
  };
  for (const auto& answer : network) rows.push_back({answer.name, answer.answer, unreached});

  for (const auto& row : rows) {
    ASSERT_EQ(row.cells.size(), std::size(readers)) << row.name;
    for (std::size_t i = 0; i < std::size(readers); ++i) {
      const Reader& reader = readers[i];
      SCOPED_TRACE(row.name + " to the " + reader.name);
      fresh();
      if (reader.sender != Sender::anyone) {
        ASSERT_NO_FATAL_FAILURE(sign_in());
      }
      Json rule = row.answer;
      rule["method"] = reader.method;
      rule["path"] = reader.path;
      if (rule.contains("truncate")) rule["json"] = reader.good;
      server_->script(Json::array({rule}));
      EXPECT_EQ(reader.read(*this), row.cells[i]);
      if (reader.sender == Sender::exchange) {
        EXPECT_EQ(server_->count(reader.path), row.sent_again ? 2U : 1U) << "requests sent";
        // A fresh sign-in is renewed for the backend's own 401 alone.
        EXPECT_EQ(server_->count("/api/v1/auth/refresh"), row.sent_again ? 1U : 0U) << "renewals";
      }
    }
  }
}

// The answer to the renewal of an expired access token, as every reader that needs a
// token tells it. The rate limiter's 429, whatever its body, is the backend's 429 to the
// reader's own request, which is not sent: a "not now", never a fisher signed out nor a
// server out of reach, and the sign-in holds. The renewal's other failures keep their
// readings: a cut link and a 5xx are the server not reached, the backend's refusal ends
// the sign-in.
TEST_F(AnswerReaders, TheRenewalsAnswerReachesEveryReaderAlike) {
  const struct {
    const char* name;
    const char* path;  // the reader's own request
    std::function<std::string(AnswerReaders&)> read;
  } readers[] = {
      {"assistant status", "/api/v1/ai/status", [](AnswerReaders& t) { return t.assistant_status(); }},
      {"page proxy", "/api/v1/me/profile", [](AnswerReaders& t) { return t.proxy_reply(); }},
      {"session", "",
       [](AnswerReaders& t) -> std::string {
         const Json status = t.run("pelora_session", Json::object()).value;
         if (status["signedIn"] != true) return "signed out";
         if (status["message"] == kTooManyRequestsEn) return "not now";
         if (status["message"] == "Cannot reach the Pelora server. Check the network and try again.") {
           return "unreachable";
         }
         return status["message"].dump();
       }},
      {"password change", "/api/v1/auth/change-password",
       [](AnswerReaders& t) {
         return verdict(t.run("pelora_change_password",
                              {{"currentPassword", "sea-breeze-42"}, {"newPassword", "new-password-1"}}));
       }},
      {"zones list", "/api/v1/fishing-zones",
       [](AnswerReaders& t) {
         const auto listed = t.run("pelora_zones_list", Json::object());
         return listed.ok && listed.value["signedIn"] == false ? "signed out" : verdict(listed);
       }},
      {"data lookup", "/api/pelora/closures", [](AnswerReaders& t) { return t.data_lookup(); }},
  };
  const char* const html = "text/html; charset=utf-8";
  struct Row {
    const char* name;
    Json answer;  // to the renewal
    std::vector<const char*> cells;
    bool kept;  // the session and the stored sign-in as they were
  };
  const std::vector<const char*> not_now = {"rate limited", "429 unreadable", "not now",
                                            "not now",      "failure",        "Pelora API 429"};
  const Row rows[] = {
      // assistant status, page proxy, session, password change, zones list, data lookup
      {"a 429 page", {{"status", 429}, {"body", kPage}, {"contentType", html}}, not_now, true},
      {"an empty 429",
       {{"status", 429}},
       {"rate limited", "429 empty", "not now", "not now", "failure", "Pelora API 429"},
       true},
      {"a 429 with JSON",
       {{"status", 429}, {"json", {{"errorCode", "rate_limited"}}}},
       {"rate limited", "429 json", "not now", "not now", "failure", "Pelora API 429"},
       true},
      {"a 429 with a JSON list",
       {{"status", 429}, {"json", Json::array()}},
       {"rate limited", "429 json", "not now", "not now", "failure", "Pelora API 429"},
       true},
      // Twice: libcurl sends once more on a fresh connection when a reused one closes unanswered.
      {"a cut link",
       {{"drop", true}, {"times", 2}},
       {"unreachable", "unreachable", "unreachable", "unreachable", "unreachable", "unreachable"},
       true},
      {"a 503",
       {{"status", 503}, {"json", {{"message", "down for maintenance"}}}},
       {"unreachable", "unreachable", "unreachable", "unreachable", "unreachable", "unreachable"},
       true},
      {"the backend's refusal",
       {{"status", 401}, {"json", {{"errorCode", "invalid_refresh_token"}}}},
       {"not signed in, reachable false", "401 json", "signed out", "failure", "signed out", kAiSignInEn},
       false},
  };
  for (const auto& row : rows) {
    ASSERT_EQ(row.cells.size(), std::size(readers)) << row.name;
    for (std::size_t i = 0; i < std::size(readers); ++i) {
      SCOPED_TRACE(std::string(row.name) + " to the " + readers[i].name);
      fresh();
      ASSERT_NO_FATAL_FAILURE(sign_in());
      const std::string refresh = session()->refresh_token;
      {
        // The access token ran out on this computer's clock.
        std::lock_guard lock(state_.auth->session_lock);
        state_.auth->session->expires_at = 0;
      }
      Json rule = row.answer;
      rule["method"] = "POST";
      rule["path"] = "/api/v1/auth/refresh";
      server_->script(Json::array({rule}));
      EXPECT_EQ(readers[i].read(*this), row.cells[i]);
      if (row.kept) {
        ASSERT_TRUE(session());
        EXPECT_EQ(session()->refresh_token, refresh);
        EXPECT_EQ(entry_->stored(), refresh);
      } else {
        EXPECT_FALSE(session());
        EXPECT_FALSE(entry_->stored());
      }
      // The request waits for a token it never got.
      if (*readers[i].path != '\0') {
        EXPECT_EQ(server_->count(readers[i].path), 0U) << "requests sent";
      }
    }
  }
}

}  // namespace
}  // namespace pelora
