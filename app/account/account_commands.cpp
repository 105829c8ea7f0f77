#include "app/account/account_commands.h"

#include "app/account/account_errors.h"
#include "app/account/auth_state.h"
#include "app/account/device_names.h"
#include "app/account/language_arg.h"
#include "app/account/session.h"
#include "app/account/session_status.h"
#include "app/account/token_word.h"
#include "app/lib/ui_language.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

Answer status_answer(const SessionStatus& status) { return Answer::value(session_status_json(status)); }

// Answers `reply` with the status, whenever it comes; holds the shared state meanwhile, as
// every continuation of these commands does.
StatusHandler answer_status(std::shared_ptr<AuthState> auth, SharedReply reply) {
  return [auth = std::move(auth), reply = std::move(reply)](SessionStatus status) {
    settle(*reply, [&] { return status_answer(status); });
  };
}

// Drops white space and "-" anywhere; six ASCII digits must remain.
std::optional<std::string> normalized_code(std::string_view code) {
  std::string digits;
  for (char c : without_white_space(code)) {
    if (c != '-') digits += c;
  }
  if (digits.size() != 6) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return digits;
}

// The password change once the token step has ended: a failure now, or none when the
// status answers after the user reload.
std::optional<Answer> change_password_with(const std::shared_ptr<AuthState>& auth, const TokenResult& token,
                                           const std::string& current, const std::string& next, UiLanguage language,
                                           const SharedReply& reply) {
  switch (token_word(token)) {
    case TokenWord::token:
      break;
    case TokenWord::signed_out:
      return Answer::error(LocalizedTexts{"Phiên đăng nhập đã hết. Đăng nhập lại rồi đổi mật khẩu.",
                                          "Your session has ended. Sign in again, then change the password.",
                                          "เซสชันหมดอายุแล้ว กรุณาเข้าสู่ระบบใหม่แล้วเปลี่ยนรหัสผ่าน"}
                               .pick(language));
    case TokenWord::not_now:
      return Answer::error(renewal_not_now_text(*token.error().not_now, language));
    case TokenWord::unreachable:
      return Answer::error(unreachable_text(language));
  }
  const std::string& bearer = **token;
  // The backend judges the passwords; a 401 here is a refusal like any other 4xx, not
  // a reason to refresh the session.
  auto answer = backend_request("/api/v1/auth/change-password",
                                Json{{"currentPassword", current}, {"newPassword", next}}, bearer);
  // Nothing of a 200's body is read, but a page or a cut answer with its 200 is not the
  // backend's: the password may well be unchanged.
  if (!reached_backend(answer)) return Answer::error(unreachable_text(language));
  if (answer->status != 200) {
    const BackendError error = parse_error_answer(answer->status, answer->json);
    if (!error.code) return Answer::error(unreachable_text(language));
    return Answer::error(sign_in_error_text(answer->status, *error.code, error.message, language));
  }

  // The user object changes with the password (mustChangePassword above all); when the
  // reload fails the old one stays, which is still true enough to go on.
  auto reload = backend_request("/api/v1/me", std::nullopt, bearer);
  std::optional<Json> user;
  if (reload && reload->status == 200 && reload->json.is_object() && reload->json.contains("result")) {
    user = reload->json["result"];
  }
  write_session(
      *auth,
      [&session = *auth, user = std::move(user)] {
        if (!user) return;
        std::lock_guard lock(session.session_lock);
        if (session.session) session.session->user = *user;
      },
      [auth, language, reply] { with_session_status(*auth, language, answer_status(auth, reply)); });
  return std::nullopt;
}

}  // namespace

std::optional<Answer> pelora_session(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  auto shared = args.state(state.auth, "auth");
  if (!shared) return Answer::error(shared.error());
  AuthState& auth = **shared;
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());
  with_session_status(auth, *language, answer_status(*shared, reply));
  return std::nullopt;
}

std::optional<Answer> pelora_login(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  auto shared = args.state(state.auth, "auth");
  if (!shared) return Answer::error(shared.error());
  AuthState& auth = **shared;
  auto login = args.required("login", read::text);
  if (!login) return Answer::error(login.error());
  auto password = args.required("password", read::text);
  if (!password) return Answer::error(password.error());
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());

  const std::string_view trimmed = trim_white_space(*login);
  if (trimmed.empty() || password->empty()) {
    return Answer::error(LocalizedTexts{"Nhập tên đăng nhập (hoặc email) và mật khẩu.",
                                        "Enter your username (or email) and password.", "กรอกชื่อผู้ใช้ (หรืออีเมล) และรหัสผ่าน"}
                             .pick(*language));
  }
  const DeviceInfo& device = device_info();
  const Json body{{"client", "desktop"},    {"deviceName", device.name}, {"device_name", device.name},
                  {"device_os", device.os}, {"login", trimmed},          {"password", *password}};
  auto answer = backend_request("/api/v1/auth/login", body);
  if (!reached_backend(answer)) return Answer::error(unreachable_text(*language));
  if (answer->status == 200) {
    auto tokens = parse_session_answer(answer->json, auth.clock());
    if (!tokens) return Answer::error(unreachable_text(*language));
    install_session(auth, std::move(*tokens), answer->json, *language, answer_status(*shared, reply));
    return std::nullopt;
  }
  const BackendError error = parse_error_answer(answer->status, answer->json);
  if (!error.code) return Answer::error(unreachable_text(*language));
  return Answer::error(sign_in_error_text(answer->status, *error.code, error.message, *language));
}

std::optional<Answer> pelora_logout(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  auto shared = args.state(state.auth, "auth");
  if (!shared) return Answer::error(shared.error());
  AuthState& auth = **shared;

  // Signed out on this computer before the backend hears of it, so that an unreachable
  // backend cannot keep anyone signed in here. The store counts as read first, so no
  // token step after this can bring the stored token back, also where deleting it failed
  // (a keyring still locked) and no read had got through yet. A refresh in flight ends
  // first, so the token that goes to the backend is the newest.
  auto ended = std::make_shared<std::optional<SessionTokens>>();
  write_session(
      auth,
      [&auth, ended] {
        {
          std::lock_guard store(auth.store_lock);
          auth.store_checked = true;
        }
        {
          std::lock_guard session(auth.session_lock);
          *ended = std::exchange(auth.session, std::nullopt);
        }
        delete_refresh_token(auth);
      },
      [auth = *shared, ended, reply] {
        settle(*reply, [&] {
          if (*ended) (void)backend_request("/api/v1/auth/logout", Json{{"refreshToken", (*ended)->refresh_token}});
          return Answer::null();
        });
      });
  return std::nullopt;
}

std::optional<Answer> pelora_change_password(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  auto shared = args.state(state.auth, "auth");
  if (!shared) return Answer::error(shared.error());
  AuthState& auth = **shared;
  auto current = args.required("currentPassword", read::text);
  if (!current) return Answer::error(current.error());
  auto next = args.required("newPassword", read::text);
  if (!next) return Answer::error(next.error());
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());

  with_access_token(auth, [auth = *shared, current = std::move(*current), next = std::move(*next), language = *language,
                           reply](TokenResult token) {
    settle(*reply, [&] { return change_password_with(auth, token, current, next, language, reply); });
  });
  return std::nullopt;
}

std::optional<Answer> pelora_register_verify(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  auto shared = args.state(state.auth, "auth");
  if (!shared) return Answer::error(shared.error());
  AuthState& auth = **shared;
  auto email = args.required("email", read::text);
  if (!email) return Answer::error(email.error());
  auto code = args.required("code", read::text);
  if (!code) return Answer::error(code.error());
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());

  const auto digits = normalized_code(*code);
  if (!digits) {
    const Json refused{{"errorCode", "validation_failed"}, {"details", Json::array({Json{{"path", "code"}}})}};
    return Answer::error_value(account_error_json(account_error_from_answer(400, refused, *language)));
  }
  const DeviceInfo& device = device_info();
  const Json body{{"client", "desktop"},
                  {"code", *digits},
                  {"device_name", device.name},
                  {"device_os", device.os},
                  {"email", trim_white_space(*email)}};
  auto answer = backend_request("/api/v1/auth/register/verify", body);
  if (!reached_backend(answer)) return Answer::error_value(account_error_json(unreachable_account_error(*language)));
  if (answer->status != 200) {
    return Answer::error_value(account_error_json(account_error_from_answer(answer->status, answer->json, *language)));
  }
  auto tokens = parse_session_answer(answer->json, auth.clock());
  if (!tokens) return Answer::error_value(account_error_json(unreachable_account_error(*language)));
  install_session(auth, std::move(*tokens), answer->json, *language, answer_status(*shared, reply));
  return std::nullopt;
}

}  // namespace pelora
