/*
 * Turns failures of the AI gateway into one text in the user's language. gateway_error_message
 * handles an HTTP answer by status and body, stream_error_message an error reported by code and
 * message, and the small functions at the end serve failures that need no sorting. Both sorters
 * try the known codes first and fall back to the server's own message, which is shown only if
 * mentions_ai_provider finds no provider's name in it. The order of the tests decides which text
 * wins when several fit.
 */
#include "app/assistant/gateway_messages.h"

#include <glib.h>

#include <array>
#include <initializer_list>

#include "core/base/json_text.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

using Texts = LocalizedTexts;

std::string text_in(const Texts& texts, UiLanguage language) { return texts.pick(language); }

constexpr Texts kSessionExpired{
    "Phiên đăng nhập đã hết hạn hoặc chưa đăng nhập. Đăng nhập lại để dùng Trợ lý AI.",
    "Your session has expired or you are not signed in. Sign in again to use the AI Assistant.",
    "เซสชันหมดอายุหรือยังไม่ได้เข้าสู่ระบบ กรุณาเข้าสู่ระบบใหม่เพื่อใช้ผู้ช่วย AI"};
constexpr Texts kAnotherRequest{"Đang có một yêu cầu AI khác chạy. Đợi nó xong rồi hỏi tiếp.",
                                "Another AI request is still running. Wait for it to finish.",
                                "มีคำขอ AI อื่นกำลังทำงาน กรุณารอให้เสร็จก่อน"};
constexpr Texts kPasswordChange{"Cần đổi mật khẩu trước khi dùng Trợ lý AI (mở Kết nối Trợ lý AI).",
                                "Change your password before using the AI Assistant (open AI Assistant connection).",
                                "ต้องเปลี่ยนรหัสผ่านก่อนใช้ผู้ช่วย AI (เปิดการเชื่อมต่อผู้ช่วย AI)"};
constexpr Texts kRateLimited{"Trợ lý đang bị giới hạn tốc độ. Đợi một chút rồi hỏi lại.",
                             "The assistant is rate limited. Wait a moment and ask again.",
                             "ผู้ช่วยถูกจำกัดความถี่ รอสักครู่แล้วถามอีกครั้ง"};
constexpr Texts kNotConfigured{"Máy chủ Pelora chưa được cấu hình AI. Liên hệ quản trị viên.",
                               "AI is not configured on the Pelora server yet. Contact your administrator.",
                               "เซิร์ฟเวอร์ Pelora ยังไม่ได้ตั้งค่า AI กรุณาติดต่อผู้ดูแลระบบ"};
constexpr Texts kKeyRejected{"Khóa AI trên máy chủ Pelora không hợp lệ. Liên hệ quản trị viên.",
                             "The AI key on the Pelora server was rejected. Contact your administrator.",
                             "คีย์ AI บนเซิร์ฟเวอร์ Pelora ไม่ถูกต้อง กรุณาติดต่อผู้ดูแลระบบ"};
constexpr Texts kModelUnavailable{"Mô hình AI cấu hình trên máy chủ không dùng được. Liên hệ quản trị viên.",
                                  "The AI model set on the server is unavailable. Contact your administrator.",
                                  "โมเดล AI ที่ตั้งไว้บนเซิร์ฟเวอร์ใช้งานไม่ได้ กรุณาติดต่อผู้ดูแลระบบ"};
constexpr Texts kOverloaded{"Dịch vụ AI đang quá tải. Thử lại sau ít phút.",
                            "The AI service is overloaded. Try again in a few minutes.",
                            "บริการ AI มีผู้ใช้งานมากเกินไป ลองใหม่ในอีกไม่กี่นาที"};
constexpr Texts kTooSlow{"AI trả lời quá lâu. Thử lại với câu hỏi ngắn hơn.",
                         "The AI took too long to answer. Try again with a shorter question.",
                         "AI ตอบช้าเกินไป ลองใหม่ด้วยคำถามที่สั้นลง"};
// Also replaces server messages that name a provider, so this text must not name one itself.
constexpr Texts kGeneric{"Trợ lý AI chưa trả lời được. Thử lại sau ít phút.",
                         "The AI Assistant could not answer. Try again in a few minutes.",
                         "ผู้ช่วย AI ยังตอบไม่ได้ ลองใหม่ในอีกไม่กี่นาที"};
constexpr Texts kInterrupted{"Câu trả lời bị ngắt giữa chừng. Hỏi lại để có câu trả lời đầy đủ.",
                             "The answer stopped before it was complete. Ask again for a full answer.",
                             "คำตอบหยุดก่อนจบ ถามอีกครั้งเพื่อรับคำตอบที่สมบูรณ์"};
// Has no closing colon because with_detail puts the status right after it: "Pelora server error
// 502". The prefixes that introduce a sentence end in a colon.
constexpr Texts kServerError{"Máy chủ Pelora trả lỗi", "Pelora server error", "เซิร์ฟเวอร์ Pelora แจ้งข้อผิดพลาด"};
constexpr Texts kAssistantPrefix{"Trợ lý AI:", "AI Assistant:", "ผู้ช่วย AI:"};

constexpr Texts kNotSignedIn{"Đăng nhập tài khoản Pelora để dùng Trợ lý AI.",
                             "Sign in to your Pelora account to use the AI Assistant.",
                             "เข้าสู่ระบบบัญชี Pelora เพื่อใช้ผู้ช่วย AI"};
constexpr Texts kRequestFailed{
    "Lỗi gọi máy chủ Pelora:", "Pelora server request failed:", "เรียกเซิร์ฟเวอร์ Pelora ไม่สำเร็จ:"};
constexpr Texts kConnectionLost{
    "Mất kết nối khi nhận trả lời từ Trợ lý AI:", "Connection lost while receiving the AI Assistant's answer:",
    "การเชื่อมต่อหลุดระหว่างรับคำตอบจากผู้ช่วย AI:"};
constexpr Texts kUnreadableAnswer{
    "Không đọc được phản hồi từ máy chủ Trợ lý AI. Kiểm tra mạng rồi thử lại.",
    "The reply from the AI Assistant's server could not be read. Check the network and try again.",
    "อ่านคำตอบจากเซิร์ฟเวอร์ผู้ช่วย AI ไม่ได้ ตรวจสอบเครือข่ายแล้วลองอีกครั้ง"};

// Entries must be lower case, since they are searched for in lowered text, and a hit inside a
// longer word counts too. Keep the array size equal to the number of entries: a spare slot would
// be an empty view, which is found in every text, and then no server message would be shown.
constexpr std::array<std::string_view, 10> kProviderWords{"claude", "anthropic", "openai", "chatgpt", "gpt-",
                                                          "gemini", "sonnet",    "opus",   "haiku",   "fable"};

// Compares whole codes and is case-sensitive. The empty code of an unreadable body matches none of
// the lists used here.
bool is_one_of(std::string_view code, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes) {
    if (code == c) return true;
  }
  return false;
}

// The detail is appended as it is, without a look at its content; a caller that got it from the
// server has to filter it first.
std::string with_detail(const Texts& prefix, std::string_view detail, UiLanguage language) {
  std::string text = text_in(prefix, language);
  text += ' ';
  text += detail;
  return text;
}

// The code and server message of an error body; both missing when it is not a JSON object.
struct ErrorBody {
  std::string code;
  std::optional<std::string> message;
};

// Never fails: a body that isn't a JSON object, such as a proxy's HTML page, leaves the code empty
// and the message missing, and the status alone then decides. The code is read at the top level
// only, the message there or under "error". {"error":{"message":"busy"}} gives no code and the
// message "busy".
ErrorBody read_error_body(std::string_view body) {
  ErrorBody read;
  const Json json = parse_json_text(to_valid_utf8(body));
  if (!json.is_object()) return read;
  if (const auto code = json.find("errorCode"); code != json.end() && code->is_string()) {
    read.code = code->get<std::string>();
  }
  if (const auto message = json.find("message"); message != json.end() && message->is_string()) {
    read.message = message->get<std::string>();
  } else {
    static const Json::json_pointer kNested("/error/message");
    // contains() has to come first, because at() throws when the path doesn't exist.
    if (json.contains(kNested) && json.at(kNested).is_string()) read.message = json.at(kNested).get<std::string>();
  }
  // An empty message counts as missing, so the user gets the text with the status instead of a
  // blank line.
  if (read.message && read.message->empty()) read.message.reset();
  return read;
}

}  // namespace

bool mentions_ai_provider(std::string_view text) {
  // g_utf8_strdown requires valid UTF-8, and the text may come from a server, so it is repaired
  // first.
  const std::string valid = to_valid_utf8(text);
  gchar* lowered = g_utf8_strdown(valid.data(), static_cast<gssize>(valid.size()));
  const std::string_view lower(lowered);
  bool found = false;
  for (std::string_view word : kProviderWords) {
    if (lower.find(word) != std::string_view::npos) {
      found = true;
      // Leaves the loop instead of returning, because `lowered` still has to be freed. `lower` is
      // a view into that memory and must not be used after g_free.
      break;
    }
  }
  g_free(lowered);
  return found;
}

// The first matching test wins, so moving a line changes what users read. Known codes and statuses
// give fixed texts; the server's message is the last resort.
std::string gateway_error_message(std::uint16_t status, std::string_view body, UiLanguage language) {
  const ErrorBody error = read_error_body(body);
  const std::string_view code = error.code;
  // Comes before the codes: a 401 asks for a new sign-in whatever the body says.
  if (status == 401) return text_in(kSessionExpired, language);
  // Must stay above the 429 test. If a 429 carries this code, the user is told to wait for the
  // running request and not that the rate limit was hit.
  if (code == "llm_request_in_progress") return text_in(kAnotherRequest, language);
  if (status == 403 && code == "password_change_required") return text_in(kPasswordChange, language);
  if (status == 429) return text_in(kRateLimited, language);
  // The codes from here on are tested before 503 and 529, because they say more than the status: a
  // 503 with "ai_not_configured" sends the user to the administrator, while a bare 503 reads as
  // overload.
  if (is_one_of(code, {"ai_not_configured", "assistant_not_configured"})) return text_in(kNotConfigured, language);
  if (is_one_of(code, {"ai_auth_failed", "assistant_auth_failed"})) return text_in(kKeyRejected, language);
  if (is_one_of(code, {"ai_model_unavailable", "assistant_model_unavailable"})) {
    return text_in(kModelUnavailable, language);
  }
  if (is_one_of(code, {"ai_overloaded", "assistant_overloaded"})) return text_in(kOverloaded, language);
  if (status == 503 || status == 529) return text_in(kOverloaded, language);
  // Looks at the status alone, so a gateway timeout with an HTML body gets the same text as the
  // timeout codes below.
  if (status == 504) return text_in(kTooSlow, language);
  if (is_one_of(code, {"ai_timeout", "assistant_timeout"})) return text_in(kTooSlow, language);
  if (is_one_of(code, {"ai_error", "ai_failed", "ai_unavailable"})) return text_in(kGeneric, language);
  if (code == "ai_stream_interrupted") return text_in(kInterrupted, language);
  // Nothing known and nothing to quote: the number is at least something the user can report.
  if (!error.message) return with_detail(kServerError, std::to_string(status), language);
  // The last filter before the server's words are shown unchanged. A message with a provider's
  // name is replaced as a whole, not edited.
  if (mentions_ai_provider(*error.message)) return text_in(kGeneric, language);
  return *error.message;
}

// There is no status to go by, so a missing or empty message ends in the generic text. Fewer codes
// are known here than in gateway_error_message: "ai_timeout" with the message "too slow" gives "AI
// Assistant: too slow". A quoted message gets the prefix, which gateway_error_message doesn't add.
std::string stream_error_message(std::string_view code, std::optional<std::string_view> message, UiLanguage language) {
  if (is_one_of(code, {"ai_error", "ai_failed", "ai_unavailable"})) return text_in(kGeneric, language);
  if (is_one_of(code, {"ai_overloaded", "assistant_overloaded"})) return text_in(kOverloaded, language);
  if (code == "ai_stream_interrupted") return text_in(kInterrupted, language);
  if (!message || message->empty() || mentions_ai_provider(*message)) return text_in(kGeneric, language);
  return with_detail(kAssistantPrefix, *message, language);
}

std::string ai_not_signed_in_text(UiLanguage language) { return text_in(kNotSignedIn, language); }

std::string ai_rate_limited_text(UiLanguage language) { return text_in(kRateLimited, language); }

// The detail isn't checked for provider names here or in ai_connection_lost_text, so callers
// should pass only text that may be shown to the user.
std::string ai_request_failed_text(std::string_view detail, UiLanguage language) {
  return with_detail(kRequestFailed, detail, language);
}

std::string ai_connection_lost_text(std::string_view detail, UiLanguage language) {
  return with_detail(kConnectionLost, detail, language);
}

std::string ai_unreadable_answer_text(UiLanguage language) { return text_in(kUnreadableAnswer, language); }

}  // namespace pelora
