/*
 * Pins the words a user reads when an AI request fails. One function turns an HTTP status and body
 * into a text, another does so for an error event inside a stream, and both fall back to a generic
 * sentence when the server's own message names an AI provider. The tables are ordered to show
 * precedence, since status, error code and message can each point to a different text. These are
 * pure function calls with no server or shared state, so the cases do not depend on one another.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/assistant/gateway_messages.h"

namespace pelora {
namespace {

// The expected texts are written out in full here and not taken from the code under test, so a
// changed word in the product makes a test fail.
constexpr const char* kSessionExpired =
    "Your session has expired or you are not signed in. Sign in again to use the AI Assistant.";
constexpr const char* kRateLimited = "The assistant is rate limited. Wait a moment and ask again.";
constexpr const char* kOverloaded = "The AI service is overloaded. Try again in a few minutes.";
constexpr const char* kTooSlow = "The AI took too long to answer. Try again with a shorter question.";
constexpr const char* kGeneric = "The AI Assistant could not answer. Try again in a few minutes.";
constexpr const char* kPasswordChange =
    "Change your password before using the AI Assistant (open AI Assistant connection).";
constexpr const char* kAnotherRequest = "Another AI request is still running. Wait for it to finish.";
constexpr const char* kNotConfigured = "AI is not configured on the Pelora server yet. Contact your administrator.";
constexpr const char* kKeyRejected = "The AI key on the Pelora server was rejected. Contact your administrator.";
constexpr const char* kModelUnavailable = "The AI model set on the server is unavailable. Contact your administrator.";
constexpr const char* kInterrupted = "The answer stopped before it was complete. Ask again for a full answer.";

// One error answer and its text. The language comparison further down leaves `expected` empty,
// because it compares two results with each other.
struct StatusCase {
  int status;
  const char* body;
  std::string expected;
};

// Status and code are weighed together. A 401 or 429 decides alone, whatever the code says, and
// 503 with "ai_timeout" still reads as overloaded. The code for a running request counts at 409
// and 500 alike. The code for a password change counts only with 403: at 400 the same code is
// passed over and the message "x" is shown.
TEST(GatewayErrorMessage, FirstRuleThatAppliesInEnglish) {
  // When neither status nor code decides, the message is used. An empty top-level message ends the
  // search, so the nested one is not tried and the status text appears; a message that is not a
  // string, such as 7, is skipped and "nested" is found. A body that is not a JSON object also
  // gives the status text. Markup in a message is passed on unchanged as plain text.
  const std::vector<StatusCase> cases = {
      {401, R"({"errorCode":"ai_overloaded","message":"x"})", kSessionExpired},
      {401, "", kSessionExpired},
      {409, R"({"errorCode":"llm_request_in_progress"})", kAnotherRequest},
      {500, R"({"errorCode":"llm_request_in_progress"})", kAnotherRequest},
      {403, R"({"errorCode":"password_change_required"})", kPasswordChange},
      {400, R"({"errorCode":"password_change_required","message":"x"})", "x"},
      {429, R"({"errorCode":"ai_overloaded"})", kRateLimited},
      {500, R"({"errorCode":"assistant_not_configured"})", kNotConfigured},
      {502, R"({"errorCode":"ai_auth_failed"})", kKeyRejected},
      {502, R"({"errorCode":"ai_model_unavailable"})", kModelUnavailable},
      {500, R"({"errorCode":"assistant_overloaded"})", kOverloaded},
      {503, R"({"errorCode":"ai_timeout"})", kOverloaded},
      {529, "", kOverloaded},
      {504, "", kTooSlow},
      {500, R"({"errorCode":"assistant_timeout"})", kTooSlow},
      {500, R"({"errorCode":"ai_unavailable","message":"x"})", kGeneric},
      {500, R"({"errorCode":"ai_stream_interrupted"})", kInterrupted},
      {500, R"({"errorCode":"AI_TIMEOUT"})", "Pelora server error 500"},  // codes are case-sensitive
      {500, "<html>Bad gateway</html>", "Pelora server error 500"},
      {502, R"(["not","an","object"])", "Pelora server error 502"},
      {400, R"({"message":""})", "Pelora server error 400"},
      {400, R"({"message":"","error":{"message":"nested"}})", "Pelora server error 400"},
      {400, R"({"message":7,"error":{"message":"nested"}})", "nested"},
      {400, R"({"message":"Model Claude-3 refused"})", kGeneric},
      {400, R"({"error":{"message":"The quota of this month is used up."}})", "The quota of this month is used up."},
      {400, R"({"message":"<b>not HTML</b>"})", "<b>not HTML</b>"},
  };
  // Body and status are printed on a failure because many cases share the same status.
  for (const auto& c : cases) {
    EXPECT_EQ(gateway_error_message(static_cast<std::uint16_t>(c.status), c.body, UiLanguage::en), c.expected)
        << c.status << " " << c.body;
  }
}

// Exact words are checked for a sample of entries. For the two Chinese forms a wider check
// follows, which only asks that each text differs from the English one.
TEST(GatewayErrorMessage, EveryLanguageHasItsWords) {
  // The status number must survive translation, since it is the only detail this text carries.
  EXPECT_EQ(gateway_error_message(500, "not json", UiLanguage::vi), "Máy chủ Pelora trả lỗi 500");
  EXPECT_EQ(gateway_error_message(500, "not json", UiLanguage::th), "เซิร์ฟเวอร์ Pelora แจ้งข้อผิดพลาด 500");
  EXPECT_EQ(gateway_error_message(500, "not json", UiLanguage::zh_cn), "Pelora 服务器报错 500");
  EXPECT_EQ(gateway_error_message(429, "", UiLanguage::vi),
            "Trợ lý đang bị giới hạn tốc độ. Đợi một chút rồi hỏi lại.");
  EXPECT_EQ(gateway_error_message(504, "", UiLanguage::zh_tw), "AI 回答時間太長。請換個更短的問題再試。");
  // Vietnamese names the key and the model in Vietnamese words.
  EXPECT_EQ(gateway_error_message(502, R"({"errorCode":"ai_auth_failed"})", UiLanguage::vi),
            "Khóa AI trên máy chủ Pelora không hợp lệ. Liên hệ quản trị viên.");
  EXPECT_EQ(gateway_error_message(502, R"({"errorCode":"ai_model_unavailable"})", UiLanguage::vi),
            "Mô hình AI cấu hình trên máy chủ không dùng được. Liên hệ quản trị viên.");
  // No English left in the Chinese forms of any entry.
  const std::vector<StatusCase> entries = {
      {401, "", ""},
      {409, R"({"errorCode":"llm_request_in_progress"})", ""},
      {403, R"({"errorCode":"password_change_required"})", ""},
      {429, "", ""},
      {400, R"({"errorCode":"ai_not_configured"})", ""},
      {400, R"({"errorCode":"ai_auth_failed"})", ""},
      {400, R"({"errorCode":"ai_model_unavailable"})", ""},
      {503, "", ""},
      {504, "", ""},
      {400, R"({"errorCode":"ai_error"})", ""},
      {400, R"({"errorCode":"ai_stream_interrupted"})", ""},
  };
  // Catches an entry that falls back to English, for instance after a new text was added without
  // its translations. It can't tell whether a translation is right, and it does not cover
  // Vietnamese or Thai.
  for (auto language : {UiLanguage::zh_cn, UiLanguage::zh_tw}) {
    for (const auto& e : entries) {
      const auto status = static_cast<std::uint16_t>(e.status);
      EXPECT_NE(gateway_error_message(status, e.body, language), gateway_error_message(status, e.body, UiLanguage::en))
          << e.status << " " << e.body;
    }
    // These three texts have functions of their own and are not reached through a status, so they
    // are compared separately. The detail "x" is the same in both languages, so any difference
    // must come from the words around it.
    EXPECT_NE(ai_not_signed_in_text(language), ai_not_signed_in_text(UiLanguage::en));
    EXPECT_NE(ai_request_failed_text("x", language), ai_request_failed_text("x", UiLanguage::en));
    EXPECT_NE(ai_connection_lost_text("x", language), ai_connection_lost_text("x", UiLanguage::en));
  }
}

// A known code wins over the message: "ai_failed" with message "x" gives the generic text. With a
// code that has no text of its own, such as "rate_limit" here, the server's message is shown
// behind a localized prefix, which the HTTP variant above does not add. The message itself is not
// translated. If it names a provider, the generic sentence replaces all of it.
TEST(StreamErrorMessage, CodesThenTheServerMessage) {
  // An absent message and an empty one are separate cases that must end in the same generic text.
  struct Case {
    const char* code;
    std::optional<const char*> message;
    UiLanguage language;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"ai_failed", "x", UiLanguage::en, kGeneric},
      {"assistant_overloaded", "x", UiLanguage::en, kOverloaded},
      {"ai_stream_interrupted", std::nullopt, UiLanguage::en, kInterrupted},
      {"", std::nullopt, UiLanguage::en, kGeneric},
      {"", "", UiLanguage::en, kGeneric},
      {"rate_limit", "Slow down a little", UiLanguage::en, "AI Assistant: Slow down a little"},
      {"rate_limit", "Slow down a little", UiLanguage::vi, "Trợ lý AI: Slow down a little"},
      {"rate_limit", "Slow down a little", UiLanguage::th, "ผู้ช่วย AI: Slow down a little"},
      {"rate_limit", "Slow down a little", UiLanguage::zh_tw, "AI 助理： Slow down a little"},
      {"rate_limit", "gpt-4o is busy", UiLanguage::en, kGeneric},
  };
  for (const auto& c : cases) {
    // Tests for a value before dereferencing, because reading an empty optional is undefined
    // behaviour. An absent message is passed on as absent, not as an empty string.
    const std::optional<std::string_view> message =
        c.message ? std::optional<std::string_view>(*c.message) : std::nullopt;
    EXPECT_EQ(stream_error_message(c.code, message, c.language), c.expected) << c.code;
  }
}

// The match ignores case and word boundaries, so it also hits inside longer words: "sonnets of the
// sea" counts as a mention although it is harmless. The price of such a false hit is small, as the
// reader then gets the generic sentence in place of the server's.
TEST(MentionsAiProvider, PlainSubstringsAfterUnicodeLowerCasing) {
  for (const char* text : {"claude-3-opus", "ANTHROPIC", "OpenAI error", "ChatGPT", "uses GPT-4", "Gemini Pro",
                           "sonnets of the sea", "magnum OPUS", "haiku", "Fable", "xclaudex"}) {
    EXPECT_TRUE(mentions_ai_provider(text)) << text;
  }
  // Near misses: a missing hyphen or a space inside the word is enough not to match. The last
  // entry is not valid UTF-8 and must give false, since the text comes from a server and may hold
  // any bytes.
  for (const char* text : {"", "gpt4", "The model is busy", "Thử lại sau", "claud e", "\xff\xfe"}) {
    EXPECT_FALSE(mentions_ai_provider(text)) << text;
  }
  // Full-width letters lower-case to full-width letters: not the provider words.
  EXPECT_FALSE(mentions_ai_provider("ＣＬＡＵＤＥ"));
}

}  // namespace
}  // namespace pelora
