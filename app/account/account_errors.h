// What the backend's refusals mean to the user: its machine codes turned into short
// texts in the page's language, the server's own message for codes we do not know,
// and a generic text when there is neither.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/account/session.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"

namespace pelora {

// The rejection value of the registration-side commands; `field` names the form field
// at fault ("email", "password", "country", "code", "terms").
struct AccountError {
  std::string code;
  std::string message;
  std::optional<std::string> field;
};

std::string unreachable_text(UiLanguage language);
std::string generic_failure_text(UiLanguage language);
std::string too_many_requests_text(UiLanguage language);

AccountError unreachable_account_error(UiLanguage language);
AccountError account_error_from_answer(std::uint16_t status, const Json& answer, UiLanguage language);
// {"code", "field", "message"}, field null when none.
OrderedJson account_error_json(const AccountError& error);

// For sign-in and password-change refusals (4xx), with what parse_error_answer read.
std::string sign_in_error_text(std::uint16_t status, std::string_view code, std::string_view message,
                               UiLanguage language);

// The renewal's 429 (`TokenFailure::not_now`), read as the backend's 429 to the command's
// own request: its words where it gave some, else those for too many requests.
std::string renewal_not_now_text(const BackendAnswer& answer, UiLanguage language);

std::string zone_access_error_text(AccessFailure failure, UiLanguage language);
std::string zone_api_error_text(std::uint16_t status, const Json& answer, UiLanguage language);

// 1 to 40 ASCII letters, digits, "-" or "_"; nothing is trimmed first.
bool is_valid_zone_id(std::string_view id);

}  // namespace pelora
