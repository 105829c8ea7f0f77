/*
 * Turns a backend refusal, given as an HTTP status and a JSON body, into text in the user's
 * language. Registration, sign-in and zones each look the error code up in a table of their own,
 * so one code can read differently by context. A code without a row falls back to the server's
 * message, then to a fixed text, except that registration reports a 5xx without a known code as an
 * unreachable server. The tables are constant and the functions keep no state between calls.
 */
#include "app/account/account_errors.h"

#include <array>

namespace pelora {
namespace {

using Texts = LocalizedTexts;

// Up to three codes share one row's texts and field. The views refer to string literals, so rows
// own no text.
struct CodeRow {
  std::array<std::string_view, 3> codes;  // unused places stay empty
  Texts texts;
  std::string_view field;  // empty: no field
};

bool has_code(const CodeRow& row, std::string_view code) {
  for (std::string_view c : row.codes) {
    // An answer without a code is looked up as the empty text. Without the emptiness test it would
    // equal an unused place, and the first account row would report a taken email.
    if (!c.empty() && c == code) return true;
  }
  return false;
}

// Texts are given by position throughout: Vietnamese, English, Thai. A swapped pair would still
// compile and show the wrong language.
constexpr Texts kUnreachable{"Không kết nối được máy chủ Pelora. Kiểm tra mạng (Internet/VSAT) rồi thử lại.",
                             "Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.",
                             "เชื่อมต่อเซิร์ฟเวอร์ Pelora ไม่ได้ ตรวจสอบเครือข่าย (อินเทอร์เน็ต/VSAT) แล้วลองอีกครั้ง"};
constexpr Texts kGenericFailure{"Không thực hiện được. Thử lại sau.", "That did not work. Try again later.",
                                "ทำรายการไม่สำเร็จ กรุณาลองใหม่ภายหลัง"};
// Also what a 429 with no words of its own says: the rate limiter in front of the backend
// answers with a page of its own or with nothing, and asks for time, which is worth
// saying rather than that it did not work.
constexpr Texts kTooManyRequests{"Bạn đã thao tác quá nhiều lần. Thử lại sau ít phút.",
                                 "Too many requests. Try again in a few minutes.",
                                 "ทำรายการบ่อยเกินไป กรุณาลองใหม่ในอีกไม่กี่นาที"};

// An email can be refused by its own code or by a validation path, so this text, like those for
// the country and the password length, serves both tables.
constexpr Texts kInvalidEmail{"Email không hợp lệ.", "Enter a valid email address.", "อีเมลไม่ถูกต้อง"};
constexpr Texts kInvalidCountry{"Chọn một quốc gia trong danh sách.", "Choose a country from the list.",
                                "เลือกประเทศจากรายการ"};
constexpr Texts kPasswordTooLong{"Mật khẩu quá dài.", "The password is too long.", "รหัสผ่านยาวเกินไป"};
constexpr Texts kCodeDigits{"Mã xác nhận gồm 6 chữ số.", "The code has 6 digits.", "รหัสยืนยันมี 6 หลัก"};
constexpr Texts kAcceptTerms{"Bạn cần đồng ý với Điều khoản sử dụng để tạo tài khoản.",
                             "You need to accept the Terms of Use to create an account.",
                             "คุณต้องยอมรับข้อกำหนดการใช้งานเพื่อสร้างบัญชี"};
constexpr Texts kCheckDetails{"Kiểm tra lại thông tin đã nhập.", "Check the details you entered.",
                              "ตรวจสอบข้อมูลที่กรอกอีกครั้ง"};

// The first matching row wins, so a code belongs in one row only. The array size must follow the
// number of rows: too small does not compile, while too large adds rows with no codes, which never
// match.
const std::array<CodeRow, 11> kAccountRows{{
    {{"email_taken"},
     {"Email này đã có tài khoản. Hãy đăng nhập hoặc đặt lại mật khẩu.",
      "This email already has an account. Sign in or reset your password.", "อีเมลนี้มีบัญชีอยู่แล้ว กรุณาเข้าสู่ระบบหรือรีเซ็ตรหัสผ่าน"},
     "email"},
    {{"rate_limited", "too_many_requests"}, kTooManyRequests, ""},
    {{"invalid_email"}, kInvalidEmail, "email"},
    {{"invalid_country", "country_required", "country_not_available"}, kInvalidCountry, "country"},
    {{"too_many_attempts"},
     {"Bạn đã nhập sai mã quá nhiều lần. Hãy gửi lại mã để nhận mã mới.", "Too many wrong codes. Ask for a new code.",
      "กรอกรหัสผิดหลายครั้งเกินไป กรุณาขอรหัสใหม่"},
     "code"},
    {{"password_too_long"}, kPasswordTooLong, "password"},
    {{"password_too_short"},
     {"Mật khẩu cần ít nhất 8 ký tự.", "The password needs at least 8 characters.", "รหัสผ่านต้องมีอย่างน้อย 8 ตัวอักษร"},
     "password"},
    {{"password_matches_login"},
     {"Mật khẩu không được trùng với email.", "The password must differ from your email.", "รหัสผ่านต้องไม่ซ้ำกับอีเมล"},
     "password"},
    {{"signup_unavailable"},
     {"Đăng ký tài khoản chưa mở. Vui lòng thử lại sau.", "Sign-up is not open yet. Please try again later.",
      "ยังไม่เปิดให้สมัครบัญชี กรุณาลองใหม่ภายหลัง"},
     ""},
    {{"invalid_signup_code"},
     {"Mã xác nhận không đúng hoặc đã hết hạn.", "The code is wrong or has expired.", "รหัสยืนยันไม่ถูกต้องหรือหมดอายุแล้ว"},
     "code"},
    {{"validation_failed"}, {}, ""},  // by the path of the first refused field, below
}};

// "validation_failed": which field the backend's validation refused first.
const std::array<CodeRow, 5> kValidationRows{{
    {{"code"}, kCodeDigits, "code"},
    {{"email"}, kInvalidEmail, "email"},
    {{"country"}, kInvalidCountry, "country"},
    {{"password"}, kPasswordTooLong, "password"},
    {{"accept_terms", "terms_version"}, kAcceptTerms, "terms"},
}};

// The fields stay empty because sign_in_error_text returns only a text. "too_many_attempts" means
// failed sign-ins here, but wrong confirmation codes in the account table.
const std::array<CodeRow, 8> kSignInRows{{
    {{"account_disabled"},
     {"Tài khoản đã bị khóa. Liên hệ hỗ trợ.", "This account is disabled. Contact support.",
      "บัญชีนี้ถูกระงับ กรุณาติดต่อฝ่ายสนับสนุน"},
     ""},
    {{"too_many_attempts"},
     {"Đăng nhập sai quá nhiều lần. Thử lại sau ít phút.", "Too many failed attempts. Try again in a few minutes.",
      "ลองผิดหลายครั้งเกินไป กรุณาลองใหม่ในอีกไม่กี่นาที"},
     ""},
    {{"invalid_credentials"},
     {"Tên đăng nhập/email hoặc mật khẩu không đúng.", "Wrong username/email or password.",
      "ชื่อผู้ใช้/อีเมล หรือรหัสผ่านไม่ถูกต้อง"},
     ""},
    {{"invalid_current_password"},
     {"Mật khẩu hiện tại không đúng.", "The current password is wrong.", "รหัสผ่านปัจจุบันไม่ถูกต้อง"},
     ""},
    {{"password_too_short"},
     {"Mật khẩu mới cần ít nhất 8 ký tự.", "The new password needs at least 8 characters.",
      "รหัสผ่านใหม่ต้องมีอย่างน้อย 8 ตัวอักษร"},
     ""},
    {{"password_too_long"}, {"Mật khẩu mới quá dài.", "The new password is too long.", "รหัสผ่านใหม่ยาวเกินไป"}, ""},
    {{"password_unchanged"},
     {"Mật khẩu mới phải khác mật khẩu cũ.", "The new password must differ from the old one.",
      "รหัสผ่านใหม่ต้องไม่ซ้ำกับรหัสเดิม"},
     ""},
    {{"password_matches_login"},
     {"Mật khẩu không được trùng tên đăng nhập hoặc email.", "The password must differ from the username and email.",
      "รหัสผ่านต้องไม่ซ้ำกับชื่อผู้ใช้หรืออีเมล"},
     ""},
}};

// The three polygon codes differ for the backend but call for the same correction, so they share
// one text.
const std::array<CodeRow, 5> kZoneRows{{
    {{"zone_not_found"},
     {"Không tìm thấy vùng này (có thể đã bị xóa).", "This zone was not found (it may have been removed).",
      "ไม่พบเขตนี้ (อาจถูกลบแล้ว)"},
     ""},
    {{"polygon_too_large"},
     {"Vùng vẽ quá lớn so với giới hạn cho phép. Vẽ vùng nhỏ hơn.",
      "The zone is larger than allowed. Draw a smaller zone.", "เขตที่วาดใหญ่เกินกว่าที่กำหนด กรุณาวาดเขตให้เล็กลง"},
     ""},
    {{"polygon_not_closed", "polygon_too_few_points", "polygon_invalid_coordinates"},
     {"Vùng chưa hợp lệ: cần ít nhất 3 điểm và khép kín.",
      "The zone is not valid: it needs at least 3 points and must be closed.", "เขตไม่ถูกต้อง: ต้องมีอย่างน้อย 3 จุดและปิดรูป"},
     ""},
    {{"zone_limit_reached"},
     {"Tài khoản đã có số vùng tối đa được phép. Xóa bớt một vùng rồi lưu lại.",
      "This account already has the maximum number of zones. Remove one, then save again.",
      "บัญชีนี้มีจำนวนเขตครบตามที่กำหนดแล้ว ลบออกหนึ่งเขตแล้วบันทึกอีกครั้ง"},
     ""},
    {{"password_change_required"},
     {"Cần đổi mật khẩu trước (mở Kết nối Trợ lý AI).", "Change your password first (open AI Assistant connection).",
      "ต้องเปลี่ยนรหัสผ่านก่อน (เปิดการเชื่อมต่อผู้ช่วย AI)"},
     ""},
}};

constexpr Texts kZoneSignIn{"Đăng nhập tài khoản Pelora để dùng vùng đánh bắt đã lưu.",
                            "Sign in to your Pelora account to use saved fishing zones.",
                            "เข้าสู่ระบบบัญชี Pelora เพื่อใช้เขตทำประมงที่บันทึกไว้"};
// Carries no final stop because zone_api_error_text appends the status number.
constexpr Texts kServerError{"Máy chủ Pelora trả lỗi", "Pelora server error", "เซิร์ฟเวอร์ Pelora แจ้งข้อผิดพลาด"};

// Taking the size as a parameter lets tables of different lengths share the search. The result
// points into the table passed in, so that table must outlive it; null means no row has the code.
template <std::size_t N>
const CodeRow* find_row(const std::array<CodeRow, N>& rows, std::string_view code) {
  for (const CodeRow& row : rows) {
    if (has_code(row, code)) return &row;
  }
  return nullptr;
}

// A member that is missing or not a text counts as the empty text.
std::string text_member(const Json& answer, const Json::json_pointer& pointer) {
  // Looking up a missing path with at() would throw, so contains() comes first. A null body, as an
  // empty or unreadable answer leaves, stops at the object test and gives the empty text.
  if (!answer.is_object() || !answer.contains(pointer)) return {};
  const Json& value = answer.at(pointer);
  return value.is_string() ? value.get<std::string>() : std::string();
}

// Turns the table's empty field into no value, so that account_error_json writes null instead of
// an empty name.
std::optional<std::string> field_of(const CodeRow& row) {
  if (row.field.empty()) return std::nullopt;
  return std::string(row.field);
}

}  // namespace

std::string unreachable_text(UiLanguage language) { return kUnreachable.pick(language); }
std::string generic_failure_text(UiLanguage language) { return kGenericFailure.pick(language); }
std::string too_many_requests_text(UiLanguage language) { return kTooManyRequests.pick(language); }

// The code "unreachable" is set here and not read from an answer.
AccountError unreachable_account_error(UiLanguage language) {
  return {"unreachable", unreachable_text(language), std::nullopt};
}

// A known code is tried before the status: a 503 with "signup_unavailable" says that sign-up is
// not open, while a 503 with an unknown code reads as unreachable.
AccountError account_error_from_answer(std::uint16_t status, const Json& answer, UiLanguage language) {
  const std::string code = text_member(answer, Json::json_pointer("/errorCode"));
  if (const CodeRow* row = find_row(kAccountRows, code)) {
    // The code is passed on as received, not as the row's first one: "country_required" stays
    // itself, with the field "country". "validation_failed" must go further, since its row has no
    // texts.
    if (code != "validation_failed") return {code, row->texts.pick(language), field_of(*row)};
    // Only the first entry of "details" counts. With the path "terms_version" the result keeps the
    // code "validation_failed" but takes the terms text and the field "terms".
    const std::string path = text_member(answer, Json::json_pointer("/details/0/path"));
    if (const CodeRow* by_path = find_row(kValidationRows, path)) {
      return {code, by_path->texts.pick(language), field_of(*by_path)};
    }
    // Reached when the path is missing or has no row, so no form field can be named.
    return {code, kCheckDetails.pick(language), std::nullopt};
  }
  // From here the code is unknown or absent. For a 5xx both it and the server's message are
  // dropped.
  if (status >= 500) return unreachable_account_error(language);
  std::string message = text_member(answer, Json::json_pointer("/message"));
  if (message.empty() && status == 429) {
    // A 429 with a blank body ends here as "rate_limited" with the text for too many requests.
    // This must precede the generic text, which would otherwise fill the empty message.
    return {code.empty() ? "rate_limited" : code, too_many_requests_text(language), std::nullopt};
  }
  if (message.empty()) message = generic_failure_text(language);
  return {code.empty() ? "error" : code, std::move(message), std::nullopt};
}

OrderedJson account_error_json(const AccountError& error) {
  OrderedJson out = OrderedJson::object();
  out["code"] = error.code;
  // The key is written even without a field, as null, so the object has the same three members
  // each time.
  out["field"] = error.field ? OrderedJson(*error.field) : OrderedJson(nullptr);
  out["message"] = error.message;
  return out;
}

// The table wins over the server's message, and the status matters only when both fail: a bare 429
// asks for time, another bare status gets the generic text.
std::string sign_in_error_text(std::uint16_t status, std::string_view code, std::string_view message,
                               UiLanguage language) {
  if (const CodeRow* row = find_row(kSignInRows, code)) return row->texts.pick(language);
  if (!message.empty()) return std::string(message);
  return status == 429 ? too_many_requests_text(language) : generic_failure_text(language);
}

std::string renewal_not_now_text(const BackendAnswer& answer, UiLanguage language) {
  const BackendError error = parse_error_answer(answer.status, answer.json);
  // A missing code becomes the empty text, which matches no row, so the message or the status
  // decides.
  return sign_in_error_text(answer.status, error.code.value_or(""), error.message, language);
}

// Any failure other than signed_out reads as unreachable, including a value added to the enum
// later.
std::string zone_access_error_text(AccessFailure failure, UiLanguage language) {
  return failure == AccessFailure::signed_out ? kZoneSignIn.pick(language) : unreachable_text(language);
}

std::string zone_api_error_text(std::uint16_t status, const Json& answer, UiLanguage language) {
  const std::string code = text_member(answer, Json::json_pointer("/errorCode"));
  if (const CodeRow* row = find_row(kZoneRows, code)) return row->texts.pick(language);
  std::string message = text_member(answer, Json::json_pointer("/message"));
  if (!message.empty()) return message;
  // With neither a known code nor a message, the status is shown as a number: a bare 502 gives
  // "Pelora server error 502" in English.
  return kServerError.pick(language) + " " + std::to_string(status);
}

bool is_valid_zone_id(std::string_view id) {
  // The size is in bytes, which equals characters here because the loop admits ASCII only: 40
  // pass, 41 do not.
  if (id.empty() || id.size() > 40) return false;
  for (char c : id) {
    // Explicit ranges keep the result independent of the locale. Each byte of a non-ASCII UTF-8
    // letter falls outside them, as do spaces, dots and slashes.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace pelora
