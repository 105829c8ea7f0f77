/*
 * Pins the words a person sees when an account, sign-in or zone request fails. Each mapper takes
 * what the server sent, by status, code or message, plus the UI language, and the tables fix which
 * of these wins. A known code comes first, then the server's own message, then a text chosen by
 * status. Account errors also carry a code and the form field to mark, and their JSON form is
 * checked as exact text.
 */
#include <gtest/gtest.h>

#include "app/account/account_errors.h"

namespace pelora {
namespace {

// Shared by account errors and zone access, so a change to this wording must reach both.
constexpr const char* kUnreachableEn =
    "Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.";
constexpr const char* kGenericEn = "That did not work. Try again later.";
constexpr const char* kTooManyRequestsEn = "Too many requests. Try again in a few minutes.";

// Builds the details of a validation_failed answer: an array with one entry, whose path names the
// rejected input.
Json details(const char* path) { return Json::array({Json{{"path", path}}}); }

// A known code, matched with exact case, settles text and field whatever the status, so
// email_taken under 503 is still email_taken. With an unknown code, 500 and 502 become
// "unreachable" and the code sent is lost: EMAIL_TAKEN survives a 400 but not a 500. Below that,
// the server's message is shown, then the 429 text, then the generic one.
TEST(AccountErrors, FromAnswer) {
  const struct {
    std::uint16_t status;
    // May be an object, a bare string such as an HTML page, or null. Inside an object, a code or
    // message that isn't a string counts as missing, as with 7 and 8.
    Json answer;
    UiLanguage language;
    // When the answer has no code, a 429 without a message gives "rate_limited", but a 429 with a
    // message gives "error", as the server's words already explain it.
    const char* code;
    const char* message;
    // Empty when no single input is to blame. The value is the form's own name, which can differ
    // from the server's path: "terms_version" marks "terms".
    std::optional<std::string> field;
  } cases[] = {
      {409,
       {{"errorCode", "email_taken"}},
       UiLanguage::en,
       "email_taken",
       "This email already has an account. Sign in or reset your password.",
       "email"},
      {503,
       {{"errorCode", "email_taken"}},
       UiLanguage::vi,  // a known code ignores the status
       "email_taken",
       "Email này đã có tài khoản. Hãy đăng nhập hoặc đặt lại mật khẩu.",
       "email"},
      {429,
       {{"errorCode", "too_many_requests"}},
       UiLanguage::th,
       "too_many_requests",
       "ทำรายการบ่อยเกินไป กรุณาลองใหม่ในอีกไม่กี่นาที",
       std::nullopt},
      {400,
       {{"errorCode", "country_required"}},
       UiLanguage::zh_cn,
       "country_required",
       "请从列表中选择国家。",
       "country"},  // every message has its Chinese row
      {400,
       {{"errorCode", "too_many_attempts"}},
       UiLanguage::zh_tw,
       "too_many_attempts",
       "驗證碼錯得太多。請重新寄出。",
       "code"},
      {400,
       {{"errorCode", "EMAIL_TAKEN"}, {"message", "Taken."}},
       UiLanguage::en,
       "EMAIL_TAKEN",
       "Taken.",
       std::nullopt},
      {400, {{"errorCode", "EMAIL_TAKEN"}}, UiLanguage::en, "EMAIL_TAKEN", kGenericEn, std::nullopt},
      {500, {{"errorCode", "EMAIL_TAKEN"}}, UiLanguage::en, "unreachable", kUnreachableEn, std::nullopt},
      {502, "<html>Bad gateway</html>", UiLanguage::en, "unreachable", kUnreachableEn, std::nullopt},
      {404, nullptr, UiLanguage::en, "error", kGenericEn, std::nullopt},
      // The maker's rate limiter answers 429 with a page of its own or nothing: too many
      // requests all the same, but the backend's own words come first.
      {429, nullptr, UiLanguage::en, "rate_limited", kTooManyRequestsEn, std::nullopt},
      {429, "<html>Slow down</html>", UiLanguage::vi, "rate_limited",
       "Bạn đã thao tác quá nhiều lần. Thử lại sau ít phút.", std::nullopt},
      {429, {{"errorCode", "slow_down"}}, UiLanguage::en, "slow_down", kTooManyRequestsEn, std::nullopt},
      {429, {{"message", "Chờ 5 phút"}}, UiLanguage::en, "error", "Chờ 5 phút", std::nullopt},
      {400, {{"errorCode", 7}, {"message", 8}}, UiLanguage::en, "error", kGenericEn, std::nullopt},
      {400,
       {{"errorCode", "validation_failed"}, {"details", details("terms_version")}},
       UiLanguage::en,
       "validation_failed",
       "You need to accept the Terms of Use to create an account.",
       "terms"},
      {400,
       {{"errorCode", "validation_failed"}, {"details", details("password")}},
       UiLanguage::en,
       "validation_failed",
       "The password is too long.",
       "password"},
      {400,
       {{"errorCode", "validation_failed"}, {"details", details("code")}},
       UiLanguage::th,
       "validation_failed",
       "รหัสยืนยันมี 6 หลัก",
       "code"},
      {400,
       {{"errorCode", "validation_failed"}, {"details", details("Email")}},
       UiLanguage::en,
       "validation_failed",
       "Check the details you entered.",
       std::nullopt},
      {400,
       {{"errorCode", "validation_failed"}},
       UiLanguage::vi,
       "validation_failed",
       "Kiểm tra lại thông tin đã nhập.",
       std::nullopt},
  };
  // The validation_failed rows take both text and field from the path in details. Paths are
  // case-sensitive, so "Email" gets the general text and no field, just like an answer without
  // details.
  for (const auto& c : cases) {
    const AccountError error = account_error_from_answer(c.status, c.answer, c.language);
    EXPECT_EQ(error.code, c.code) << c.answer.dump();
    EXPECT_EQ(error.message, c.message) << c.answer.dump();
    EXPECT_EQ(error.field, c.field) << c.answer.dump();
  }
}

// Comparing text, not parsed JSON, also fixes the key order: code, field, message.
TEST(AccountErrors, JsonFormHasEveryKeyInOrder) {
  EXPECT_EQ(to_json_text(account_error_json({"email_taken", "Taken", "email"})),
            R"({"code":"email_taken","field":"email","message":"Taken"})");
  // A missing field is written as null, so the key is always there for the reader. The message can
  // be pasted in unescaped because it holds no quotes or backslashes.
  EXPECT_EQ(to_json_text(account_error_json(unreachable_account_error(UiLanguage::en))),
            std::string(R"({"code":"unreachable","field":null,"message":")") + kUnreachableEn + "\"}");
}

// Known codes override the server's words, and an unknown code shows them. With neither, the
// status decides: 429 gives the too-many-requests text, 400 the generic one. Here
// too_many_attempts means failed sign-ins, while in account errors the same code is about wrong
// verification codes and marks "code", so the two texts must stay separate.
TEST(AccountErrors, SignInTexts) {
  const struct {
    const char* code;
    const char* message;
    UiLanguage language;
    const char* want;
    // Last, with a default, so that only the 429 rows need to spell it out.
    std::uint16_t status = 400;
  } cases[] = {
      {"invalid_credentials", "", UiLanguage::th, "ชื่อผู้ใช้/อีเมล หรือรหัสผ่านไม่ถูกต้อง"},
      {"invalid_credentials", "server words", UiLanguage::en, "Wrong username/email or password."},
      {"too_many_attempts", "", UiLanguage::en, "Too many failed attempts. Try again in a few minutes."},
      {"password_too_short", "", UiLanguage::vi, "Mật khẩu mới cần ít nhất 8 ký tự."},
      {"password_unchanged", "", UiLanguage::zh_cn, "新密码必须和旧密码不同。"},
      {"account_disabled", "", UiLanguage::zh_tw, "這個帳戶已停用。請聯絡支援。"},
      {"something_new", "Máy chủ bận", UiLanguage::th, "Máy chủ bận"},
      {"something_new", "", UiLanguage::vi, "Không thực hiện được. Thử lại sau."},
      {"", "", UiLanguage::en, kGenericEn},
      // A 429 with nothing more to say is too many requests: the rate limiter's, a page of
      // its own or nothing.
      {"", "", UiLanguage::th, "ทำรายการบ่อยเกินไป กรุณาลองใหม่ในอีกไม่กี่นาที", 429},
      {"something_new", "", UiLanguage::en, kTooManyRequestsEn, 429},
      {"", "Chờ 5 phút", UiLanguage::en, "Chờ 5 phút", 429},
      {"too_many_attempts", "", UiLanguage::en, "Too many failed attempts. Try again in a few minutes.", 429},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign_in_error_text(c.status, c.code, c.message, c.language), c.want) << c.code << " " << c.status;
  }
}

TEST(AccountErrors, ZoneTexts) {
  EXPECT_EQ(zone_access_error_text(AccessFailure::signed_out, UiLanguage::en),
            "Sign in to your Pelora account to use saved fishing zones.");
  EXPECT_EQ(zone_access_error_text(AccessFailure::unreachable, UiLanguage::en), kUnreachableEn);

  // Unlike account errors, a 500 or 502 is not reported as unreachable: the text names the status
  // number. Null, an HTML string and an empty object all end there, because none offers a code or
  // a message. An unknown code with a message shows that message unchanged.
  const struct {
    std::uint16_t status;
    Json answer;
    UiLanguage language;
    const char* want;
  } cases[] = {
      {404, {{"errorCode", "zone_not_found"}}, UiLanguage::en, "This zone was not found (it may have been removed)."},
      {400, {{"errorCode", "polygon_too_few_points"}}, UiLanguage::th, "เขตไม่ถูกต้อง: ต้องมีอย่างน้อย 3 จุดและปิดรูป"},
      {403,
       {{"errorCode", "password_change_required"}},
       UiLanguage::vi,
       "Cần đổi mật khẩu trước (mở Kết nối Trợ lý AI)."},
      {409,
       {{"errorCode", "other"}, {"message", "Max 2 active zones per account"}},
       UiLanguage::en,
       "Max 2 active zones per account"},
      {500, nullptr, UiLanguage::en, "Pelora server error 500"},
      {502, "<html>", UiLanguage::vi, "Máy chủ Pelora trả lỗi 502"},
      {503, Json::object(), UiLanguage::zh_cn, "Pelora 服务器报错 503"},
  };
  for (const auto& c : cases) EXPECT_EQ(zone_api_error_text(c.status, c.answer, c.language), c.want) << c.status;
}

// An id is 1 to 40 characters long, made of letters, digits, underscore and hyphen; 40 passes and
// 41 fails.
TEST(AccountErrors, ZoneIds) {
  EXPECT_TRUE(is_valid_zone_id("Zone_1-a"));
  EXPECT_TRUE(is_valid_zone_id(std::string(40, 'z')));
  EXPECT_FALSE(is_valid_zone_id(std::string(41, 'z')));
  // Spaces are refused, not trimmed, so callers must pass the id exactly. The last entry ends in
  // é, two bytes outside ASCII, so only ASCII letters count.
  for (const char* bad : {"", " z1", "z 1", "z/1", "z\xc3\xa9"}) EXPECT_FALSE(is_valid_zone_id(bad)) << bad;
}

}  // namespace
}  // namespace pelora
