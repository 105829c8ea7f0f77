#include <gtest/gtest.h>

#include "app/account/account_client.h"
#include "app/account/backend_base.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

using testing::ScopedEnv;

class AccountClient : public testing::StandinTest {
 protected:
  // Runs before the first test of the suite, as the authority can only be added while the account
  // client is not yet built. Moving this into a test would make the https test depend on the order
  // of the tests.
  static void SetUpTestSuite() {
    server_ = new testing::StandinServer(/*with_tls=*/true);
    ASSERT_TRUE(trust_extra_ca_in_account_client(server_->ca_file()));
  }
};

// Both calls have to yield the same client. Once it exists, adding an authority reports false,
// since the built client would not pick it up.
TEST_F(AccountClient, IsBuiltOnceAndTheCaSeamClosesAfterwards) {
  auto first = account_http_client();
  auto second = account_http_client();
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*first, *second);
  EXPECT_FALSE(trust_extra_ca_in_account_client("/nonexistent.pem"));
}

TEST_F(AccountClient, ReadsStatusAndBodyWhateverTheyAre) {
  // Well-formed and balanced, but one level deeper than the limit, so it is refused for its depth
  // and not for its syntax.
  const std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
  const Json page{{"status", 200}, {"body", "<html>Wi-Fi</html>"}, {"contentType", "text/html"}};
  const struct {
    const char* path;
    // Holds the reply alone; the loop adds the path.
    Json rule;
    std::uint16_t status;
    Json json;
    // Needed beside the JSON, because an empty body and an unreadable one both give null there.
    AnswerBody body;
  } cases[] = {
      {"/api/v1/a", {{"status", 204}}, 204, nullptr, AnswerBody::empty},
      // JSON's white space around no value is no body either; any other blank is a page's.
      {"/api/v1/blank", {{"status", 401}, {"body", " \t\r\n"}}, 401, nullptr, AnswerBody::empty},
      {"/api/v1/nbsp", {{"status", 401}, {"body", "\u00a0"}}, 401, nullptr, AnswerBody::unreadable},
      {"/api/v1/b",
       {{"status", 502}, {"body", "<html>Bad gateway</html>"}, {"contentType", "text/html"}},
       502,
       nullptr,
       AnswerBody::unreadable},
      {"/api/v1/c", {{"status", 200}, {"json", {1, 2}}}, 200, Json::array({1, 2}), AnswerBody::json},
      // {"name": "t<E0>u"}: a byte that is not UTF-8 inside a text
      {"/api/v1/d",
       {{"status", 200}, {"bodyBase64", "eyJuYW1lIjogInTgdSJ9"}},
       200,
       Json{{"name", "t\xef\xbf\xbdu"}},
       AnswerBody::json},
      {"/api/v1/page", page, 200, nullptr, AnswerBody::unreadable},
      {"/api/v1/deep",
       {{"status", 200}, {"body", deep}, {"contentType", "application/json"}},
       200,
       nullptr,
       AnswerBody::unreadable},
      // Cut after the head: short of its Content-Length, or of its last chunk.
      {"/api/v1/cut",
       {{"status", 200}, {"json", {{"result", Json::array()}}}, {"truncate", true}},
       200,
       nullptr,
       AnswerBody::unreadable},
      {"/api/v1/cut-chunked",
       {{"status", 200}, {"json", {{"result", Json::array()}}}, {"truncate", "chunked"}},
       200,
       nullptr,
       AnswerBody::unreadable},
  };
  // Both forms of the exchange: the plain one, and the one that watches a cancel flag.
  const std::atomic<bool> never{false};
  // The cast gives both list elements one type; a bare nullptr beside &never would not compile.
  for (const std::atomic<bool>* cancel : {static_cast<const std::atomic<bool>*>(nullptr), &never}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.path) + (cancel != nullptr ? " (cancellable)" : ""));
      Json rule = c.rule;
      rule["path"] = c.path;
      server_->script(Json::array({rule}));
      auto answer = send_json_request(HttpMethod::get, server_->http_base(), c.path, std::nullopt, std::nullopt,
                                      std::nullopt, cancel);
      // Holds for the cut bodies too: their status had already arrived, so the exchange itself did
      // not fail.
      ASSERT_TRUE(answer.ok()) << answer.error();
      EXPECT_EQ(answer->status, c.status);
      EXPECT_EQ(answer->json, c.json);
      // Compared by name so that a failure prints a word for the kind of body.
      EXPECT_EQ(answer_body_name(answer->body), answer_body_name(c.body));
    }
  }
}

// The body is given as b, then a, and arrives with its keys sorted and no spaces. The second
// request has neither token nor body, so it must carry no authorization and no content type.
TEST_F(AccountClient, SendsTheHeadersAndTheCompactBody) {
  auto answer = send_json_request(HttpMethod::post, server_->http_base(), "/api/v1/echo", Json{{"b", 1}, {"a", "x"}},
                                  "tok-1", std::nullopt);
  ASSERT_TRUE(answer.ok());
  (void)send_json_request(HttpMethod::get, server_->http_base(), "/api/v1/plain", std::nullopt, std::nullopt,
                          std::nullopt);

  const Json sent = server_->requests("/api/v1/echo").at(0);
  EXPECT_EQ(sent["method"], "POST");
  EXPECT_EQ(sent["body"], "{\"a\":\"x\",\"b\":1}");
  EXPECT_EQ(sent["headers"]["accept"], "application/json");
  EXPECT_EQ(sent["headers"]["content-type"], "application/json");
  EXPECT_EQ(sent["headers"]["authorization"], "Bearer tok-1");
  EXPECT_FALSE(sent["headers"].contains("user-agent"));

  const Json plain = server_->requests("/api/v1/plain").at(0);
  EXPECT_EQ(plain["method"], "GET");
  EXPECT_FALSE(plain["headers"].contains("authorization"));
  EXPECT_FALSE(plain["headers"].contains("content-type"));
}

// The base ends in a slash and the path begins with one, yet they join with a single slash:
// "/prefix/" and "/api/v1/x" arrive as "/prefix/api/v1/x". Any body selects POST, even the empty
// object; std::nullopt selects GET.
TEST_F(AccountClient, BackendRequestUsesTheOverrideAndPicksTheMethod) {
  ScopedEnv env("PELORA_BACKEND_URL", server_->http_base() + "/prefix/");
  ASSERT_TRUE(backend_request("/api/v1/x", Json::object()).ok());
  ASSERT_TRUE(backend_request("/api/v1/y", std::nullopt).ok());
  EXPECT_EQ(server_->requests("/prefix/api/v1/x").at(0)["method"], "POST");
  EXPECT_EQ(server_->requests("/prefix/api/v1/y").at(0)["method"], "GET");
}

TEST_F(AccountClient, TransportFailuresAreTextsNotAnswers) {
  // The 2000 ms delay is far beyond the 300 ms this request is allowed, so the timeout comes
  // first.
  server_->script(Json::array({{{"path", "/api/v1/slow"}, {"delayMs", 2000}, {"status", 200}}}));
  auto slow = send_json_request(HttpMethod::get, server_->http_base(), "/api/v1/slow", std::nullopt, std::nullopt,
                                std::chrono::milliseconds(300));
  ASSERT_FALSE(slow.ok());
  // Leaves out the first letter to match both "Timed out" and "timed out".
  EXPECT_NE(slow.error().find("imed out"), std::string::npos) << slow.error();

  // Twice: libcurl sends once more on a fresh connection when a reused one closes unanswered.
  server_->script(Json::array({{{"path", "/api/v1/dropped"}, {"drop", true}, {"times", 2}}}));
  EXPECT_FALSE(send_json_request(HttpMethod::get, server_->http_base(), "/api/v1/dropped", std::nullopt, std::nullopt,
                                 std::nullopt)
                   .ok());

  // Nothing listens on port 1 of loopback.
  EXPECT_FALSE(
      send_json_request(HttpMethod::get, "http://127.0.0.1:1", "/api/v1/x", std::nullopt, std::nullopt, std::nullopt)
          .ok());
}

TEST_F(AccountClient, AnAnswerOverTheSizeLimitKeepsItsStatusButNotItsBody) {
  HttpClientConfig config;
  config.protocols = "http";
  config.max_answer_bytes = 4096;
  auto small = HttpClient::build(config).value();
  // Two characters before and two after the 4092 letters make exactly 4096 bytes, so this body
  // shows that the limit itself still fits.
  const std::string at_limit = "[\"" + std::string(4092, 'a') + "\"]";
  const std::string over_limit = "[\"" + std::string(200000, 'a') + "\"]";
  server_->script(Json::array({
      {{"path", "/api/v1/fits"}, {"status", 200}, {"body", at_limit}, {"contentType", "application/json"}},
      {{"path", "/api/v1/huge"}, {"status", 200}, {"body", over_limit}, {"contentType", "application/json"}},
  }));
  HttpRequest request;
  request.url = server_->http_base() + "/api/v1/fits";
  auto fits = small->send(request);
  ASSERT_TRUE(fits.ok()) << fits.error();
  EXPECT_TRUE(fits->body_complete);
  EXPECT_EQ(fits->body, at_limit);

  request.url = server_->http_base() + "/api/v1/huge";
  auto huge = small->send(request);
  ASSERT_TRUE(huge.ok()) << huge.error();
  EXPECT_EQ(huge->status, 200);
  EXPECT_FALSE(huge->body_complete);
  // The bytes read before the limit are dropped, so a caller cannot take a partial body for a
  // whole one.
  EXPECT_TRUE(huge->body.empty());
  // An incomplete body is reported as unreadable with null JSON, the same as one cut off on the
  // way, while the 200 above is kept.
  EXPECT_EQ(read_backend_answer(*huge).body, AnswerBody::unreadable);
  EXPECT_EQ(read_backend_answer(*huge).json, nullptr);
}

TEST_F(AccountClient, DefaultLimitsAreTheAccountClients) {
  const HttpClientConfig config = account_client_config();
  EXPECT_EQ(config.connect_timeout, std::chrono::seconds(15));
  EXPECT_EQ(config.request_timeout, std::chrono::seconds(30));
  EXPECT_EQ(config.max_answer_bytes, 64u * 1024 * 1024);
  // The authority registered by the suite does not appear in this configuration, so the defaults
  // stay free of it.
  EXPECT_FALSE(config.extra_ca_file.has_value());
}

// The 302 comes back as the answer itself. Following it would send a request, possibly with the
// refresh token in its body, to wherever the Location header points.
TEST_F(AccountClient, RedirectsAreAnswersNotFollowed) {
  server_->script(Json::array({{{"path", "/api/v1/moved"},
                                {"status", 302},
                                {"headers", {{"Location", server_->http_base() + "/elsewhere"}}}}}));
  auto answer = send_json_request(HttpMethod::post, server_->http_base(), "/api/v1/moved", Json{{"refreshToken", "r"}},
                                  std::nullopt, std::nullopt);
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer->status, 302);
  EXPECT_EQ(server_->count("/elsewhere"), 0u);
}

TEST_F(AccountClient, TlsIsVerifiedAgainstTrustedAuthoritiesOnly) {
  auto trusted = send_json_request(HttpMethod::get, server_->https_base(), "/api/v1/public/catalog", std::nullopt,
                                   std::nullopt, std::nullopt);
  ASSERT_TRUE(trusted.ok()) << trusted.error();
  EXPECT_EQ(trusted->status, 200);

  // A client without the test authority refuses the same server.
  auto plain = HttpClient::build(HttpClientConfig{}).value();
  HttpRequest request;
  request.url = server_->https_base() + "/api/v1/public/catalog";
  auto refused = plain->send(request);
  ASSERT_FALSE(refused.ok());
  // Still the one request from the trusted call: the refused client gave up during the TLS
  // handshake, before sending any HTTP.
  EXPECT_EQ(server_->count("/api/v1/public/catalog"), 1u);

  // Plain http is not among the protocols of an https-only client.
  request.url = server_->http_base() + "/api/v1/public/catalog";
  EXPECT_FALSE(plain->send(request).ok());
}

}  // namespace
}  // namespace pelora
