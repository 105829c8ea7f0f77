#include "app/proxy/desktop_login.h"

#include <string>

#include "app/account/backend_answer.h"
#include "app/http/curl_url.h"
#include "app/proxy/maker_client.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr std::string_view kMissingCredentials = "Thiếu tên đăng nhập hoặc mật khẩu";
constexpr std::string_view kCannotReachSignIn = "Không kết nối được máy chủ đăng nhập";
constexpr std::string_view kUnreadableSignIn = "Máy chủ đăng nhập trả dữ liệu không đọc được";
constexpr std::string_view kRequestFailed = "Yêu cầu thất bại";
constexpr std::int64_t kErrorCodeOk = 1000;

// A 2xx answer that still reports a failure through an integer code.
bool reports_failure(const Json& answer) {
  if (!answer.is_object() || !answer.contains("errorCode")) return false;
  const Json& code = answer.at("errorCode");
  return code.is_number_integer() && code.get<std::int64_t>() != kErrorCodeOk;
}

std::string failure_text(const Json& answer) {
  if (answer.is_object() && answer.contains("message")) {
    const Json& message = answer.at("message");
    if (message.is_string() && !message.get_ref<const std::string&>().empty()) return message.get<std::string>();
  }
  return std::string(kRequestFailed);
}

}  // namespace

Result<Json> admin_sign_in(const HttpClient& client, std::string_view origin, std::string_view user,
                           std::string_view password) {
  const std::string_view trimmed = trim_white_space(user);
  if (trimmed.empty() || password.empty()) return fail(std::string(kMissingCredentials));

  auto address = CurlUrl::parse(std::string(origin) + std::string(kAdminLoginPath));
  if (!address) return fail(std::string(kCannotReachSignIn));
  const Json body{{"deviceInfo", "desktop:win32:" + std::string(kMakerUserAgent)},
                  {"platform", "desktop"},
                  {"pwd", password},
                  {"usr", trimmed}};
  HttpRequest request;
  request.method = HttpMethod::post;
  request.address = &*address;
  request.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}};
  request.body = to_json_text(body);

  auto response = client.send(request);
  if (!response) return fail(std::string(kCannotReachSignIn));
  if (!response->body_complete) return fail(std::string(kUnreadableSignIn));
  BackendAnswer read = read_backend_answer(*response);
  const bool answered = is_success_status(read.status);
  // A 2xx without JSON (a harbour's sign-in page, an empty body) signs nobody in.
  if (answered && read.body != AnswerBody::json) return fail(std::string(kUnreadableSignIn));
  // Any other answer of the network's (a portal's redirect, a proxy's page) did not come
  // from the sign-in server: its words are no refusal of the server's.
  if (answer_word(read) == AnswerWord::network) return fail(std::string(kCannotReachSignIn));
  if (!answered || reports_failure(read.json)) return fail(failure_text(read.json));
  return std::move(read.json);
}

Answer desktop_login(AppState& /*state*/, const CommandArgs& args) {
  auto user = args.required("usr", read::text);
  if (!user) return Answer::error(user.error());
  auto password = args.required("pwd", read::text);
  if (!password) return Answer::error(password.error());
  // Accepted for the page's sake; the device text sent is always the client's own.
  auto device_info = args.required("deviceInfo", read::text);
  if (!device_info) return Answer::error(device_info.error());

  auto client = maker_http_client();
  if (!client) return Answer::error(kCannotReachSignIn);
  auto answer = admin_sign_in(**client, general_api_origin(), *user, *password);
  if (!answer) return Answer::error(answer.error());
  return Answer::value(*answer);
}

}  // namespace pelora
