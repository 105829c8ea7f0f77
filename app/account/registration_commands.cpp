#include "app/account/registration_commands.h"

#include "app/account/account_client.h"
#include "app/account/account_errors.h"
#include "app/account/language_arg.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

Answer account_failure(const AccountError& error) { return Answer::error_value(account_error_json(error)); }

// A local check refuses exactly as the backend would have with this 400 answer.
Answer refused_locally(const Json& answer, UiLanguage language) {
  return account_failure(account_error_from_answer(400, answer, language));
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

const Json& result_or_answer(const Json& answer) {
  if (answer.is_object()) {
    if (auto it = answer.find("result"); it != answer.end()) return *it;
  }
  return answer;
}

std::uint64_t positive_whole(const Json& object, const char* key, std::uint64_t fallback) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (it->is_number_unsigned()) return it->get<std::uint64_t>() > 0 ? it->get<std::uint64_t>() : fallback;
  if (it->is_number_integer())
    return it->get<std::int64_t>() > 0 ? static_cast<std::uint64_t>(it->get<std::int64_t>()) : fallback;
  return fallback;
}

OrderedJson signup_code_json(const SignupCodeInfo& info) {
  OrderedJson out = OrderedJson::object();
  out["expiresInSeconds"] = info.expires_in_seconds;
  out["resendAfterSeconds"] = info.resend_after_seconds;
  return out;
}

// Shared by registering and resending: only exactly 200 is a success, read as it comes:
// an empty body or JSON of any kind is the backend's "sent" (with the defaults where it
// says nothing), while a page or a cut body is the network's, so no "code sent" is shown
// for an e-mail nobody asked to send.
Answer signup_code_answer(const Result<BackendAnswer>& answer, UiLanguage language) {
  if (!reached_backend(answer)) return account_failure(unreachable_account_error(language));
  if (answer->status != 200) return account_failure(account_error_from_answer(answer->status, answer->json, language));
  return Answer::value(signup_code_json(read_signup_code_answer(answer->json)));
}

}  // namespace

SignupCodeInfo read_signup_code_answer(const Json& answer) {
  SignupCodeInfo info;
  const Json& details = result_or_answer(answer);
  if (!details.is_object()) return info;
  info.expires_in_seconds = positive_whole(details, "expires_in_seconds", info.expires_in_seconds);
  info.resend_after_seconds = positive_whole(details, "resend_after_seconds", info.resend_after_seconds);
  return info;
}

Json registration_body(const SignupForm& form) {
  const std::string_view fullname = form.fullname ? trim_white_space(*form.fullname) : std::string_view{};
  const std::optional<std::string_view> account_language =
      form.account_language ? std::optional<std::string_view>(*form.account_language) : std::nullopt;
  return Json{
      {"accept_terms", true},
      {"country", upper_ascii(trim_white_space(form.country))},
      {"email", trim_white_space(form.email)},
      {"fullname", fullname.empty() ? Json(nullptr) : Json(fullname)},
      {"language", language_code(parse_language(account_language))},
      {"password", form.password},
      {"terms_version", trim_white_space(form.terms_version)},
  };
}

Answer pelora_public_catalog(AppState&, const CommandArgs& args) {
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());
  auto answer = backend_request("/api/v1/public/catalog", std::nullopt);
  // The network's answer in the catalogue's place (a page, whatever its status, a redirect,
  // an empty 404) says nothing of sign-up: no "sign-up opens soon" for it.
  if (!reached_backend(answer)) return Answer::error(unreachable_text(*language));

  OrderedJson catalog = OrderedJson::object();
  catalog["signupEnabled"] = false;
  catalog["countries"] = nullptr;
  catalog["regions"] = nullptr;
  // A backend without a catalogue offers no self-registration. A page with a 501 is a
  // proxy's, not the backend's word.
  const bool no_catalogue = answer->status == 404 || answer->status == 405 || answer->status == 501;
  if (no_catalogue && answer->body != AnswerBody::unreadable) return Answer::value(catalog);
  // The rate limiter in front of the backend: sign-up is neither closed nor out of reach.
  if (answer->status == 429) return Answer::error(too_many_requests_text(*language));
  if (answer->status != 200) return Answer::error(unreachable_text(*language));

  // The backend's 200 as it comes: without the members read (an empty body among them)
  // it offers no sign-up.
  const Json& details = result_or_answer(answer->json);
  if (!details.is_object()) return Answer::value(catalog);
  const Json::json_pointer enabled("/signup/enabled");
  if (details.contains(enabled) && details.at(enabled).is_boolean()) catalog["signupEnabled"] = details.at(enabled);
  for (const char* key : {"countries", "regions"}) {
    if (auto it = details.find(key); it != details.end() && it->is_array()) catalog[key] = OrderedJson(*it);
  }
  return Answer::value(catalog);
}

Answer pelora_register(AppState&, const CommandArgs& args) {
  auto form = args.required("form", read_signup_form);
  if (!form) return Answer::error(form.error());
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());

  const std::string_view email = trim_white_space(form->email);
  if (email.empty() || email.find('@') == std::string_view::npos) {
    return refused_locally(Json{{"errorCode", "invalid_email"}}, *language);
  }
  if (count_chars(form->password) < 8) return refused_locally(Json{{"errorCode", "password_too_short"}}, *language);
  const std::string_view country = trim_white_space(form->country);
  if (country.size() != 2 || !is_ascii_letter(country[0]) || !is_ascii_letter(country[1])) {
    return refused_locally(Json{{"errorCode", "invalid_country"}}, *language);
  }
  if (trim_white_space(form->terms_version).empty()) {
    return refused_locally(
        Json{{"errorCode", "validation_failed"}, {"details", Json::array({Json{{"path", "accept_terms"}}})}},
        *language);
  }
  return signup_code_answer(backend_request("/api/v1/auth/register", registration_body(*form)), *language);
}

Answer pelora_register_resend(AppState&, const CommandArgs& args) {
  auto email = args.required("email", read::text);
  if (!email) return Answer::error(email.error());
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());
  // No local check: the backend refuses an empty address itself.
  return signup_code_answer(backend_request("/api/v1/auth/register/resend", Json{{"email", trim_white_space(*email)}}),
                            *language);
}

}  // namespace pelora
