#include "app/account/session_status.h"

#include "app/account/account_errors.h"
#include "app/account/backend_base.h"
#include "app/account/device_names.h"
#include "app/account/session.h"
#include "app/account/token_word.h"

namespace pelora {

OrderedJson reduced_user(const Json& user) {
  OrderedJson out = OrderedJson::object();
  for (const char* key : {"email", "fullname", "id", "language", "role", "username"}) {
    out[key] = nullptr;
    if (!user.is_object()) continue;
    if (auto it = user.find(key); it != user.end()) out[key] = OrderedJson(*it);
  }
  return out;
}

namespace {

SessionStatus status_after_token_step(AuthState& auth, UiLanguage language, const TokenResult& token) {
  std::optional<SessionTokens> session;
  bool unread = false;
  {
    std::lock_guard lock(auth.session_lock);
    session = auth.session;
    if (!session) unread = stored_sign_in_unread(auth);
  }
  SessionStatus status;
  status.backend_url = backend_base_url();
  status.user = nullptr;
  if (!session) {
    status.stored_sign_in_unread = unread;
    status.message =
        LocalizedTexts{"Đăng nhập tài khoản Pelora để dùng Trợ lý AI.",
                       "Sign in to your Pelora account to use the AI Assistant.", "เข้าสู่ระบบบัญชี Pelora เพื่อใช้ผู้ช่วย AI"}
            .pick(language);
    return status;
  }
  status.signed_in = true;
  if (!session->user.is_null()) status.user = reduced_user(session->user);
  if (session->user.is_object()) {
    const auto flag = session->user.find("mustChangePassword");
    status.must_change_password = flag != session->user.end() && flag->is_boolean() && flag->get<bool>();
  }
  // The sign-in holds through a renewal that did not get through; the note says why it
  // could not be renewed just now.
  const TokenWord word = token_word(token);
  if (word == TokenWord::not_now) {
    status.message = renewal_not_now_text(*token.error().not_now, language);
  } else if (word == TokenWord::unreachable) {
    status.message = LocalizedTexts{"Không kết nối được máy chủ Pelora. Kiểm tra mạng rồi thử lại.",
                                    "Cannot reach the Pelora server. Check the network and try again.",
                                    "เชื่อมต่อเซิร์ฟเวอร์ Pelora ไม่ได้ ตรวจสอบเครือข่ายแล้วลองอีกครั้ง"}
                         .pick(language);
  } else if (status.must_change_password) {
    status.message = LocalizedTexts{"Quản trị viên đã đặt mật khẩu cho tài khoản này. Hãy đổi mật khẩu để tiếp tục.",
                                    "An administrator set this account's password. Change it to continue.",
                                    "ผู้ดูแลระบบตั้งรหัสผ่านให้บัญชีนี้ กรุณาเปลี่ยนรหัสผ่านเพื่อดำเนินการต่อ"}
                         .pick(language);
  }
  return status;
}

}  // namespace

void with_session_status(AuthState& auth, UiLanguage language, StatusHandler then) {
  with_access_token(auth, [&auth, language, then = std::move(then)](TokenResult token) {
    then(status_after_token_step(auth, language, token));
  });
}

void install_session(AuthState& auth, SessionTokens tokens, const Json& answer, UiLanguage language,
                     StatusHandler then) {
  auto installed = std::make_shared<SessionTokens>(std::move(tokens));
  auto devices = std::make_shared<std::vector<std::string>>(signed_out_device_names(answer, language));
  write_session(
      auth,
      [&auth, installed] {
        // The store counts as read before the new token is written: a token step after
        // this sign-in must not restore the new token and spend it on a refresh of its own.
        {
          std::lock_guard store(auth.store_lock);
          auth.store_checked = true;
        }
        // Written as the one operation in flight, like a refresh writes it, so the stored
        // token always belongs to the session in memory.
        // The fisher signed in himself: keeping it may ask to unlock the keyring.
        save_refresh_token(auth, installed->refresh_token, UnlockPrompt::may_ask);
        std::lock_guard session(auth.session_lock);
        auth.session = std::move(*installed);
      },
      [&auth, language, devices, then = std::move(then)] {
        with_session_status(auth, language, [devices, then](SessionStatus status) {
          status.signed_out_devices = std::move(*devices);
          then(std::move(status));
        });
      });
}

OrderedJson session_status_json(const SessionStatus& status) {
  OrderedJson out = OrderedJson::object();
  out["signedIn"] = status.signed_in;
  out["backendUrl"] = status.backend_url;
  out["user"] = status.user;
  out["mustChangePassword"] = status.must_change_password;
  out["message"] = status.message ? OrderedJson(*status.message) : OrderedJson(nullptr);
  out["signedOutDevices"] = status.signed_out_devices;
  out["storedSignInUnread"] = status.stored_sign_in_unread;
  return out;
}

}  // namespace pelora
