// The general proxy: one https request that the page describes, to any host of the
// maker's domain, answered with its status, content type and body. It carries the
// page's own bearer token when given and never touches the signed-in session. No
// redirect is followed (a 3xx is an answer like any other), and answers over 12 MiB
// are cut off while they arrive. Failure texts are Vietnamese only.
#pragma once

#include <string_view>

#include "app/http/http_client.h"
#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "app/lib/records/desktop_api_call.h"
#include "core/base/json_text.h"
#include "core/base/result.h"
#include "core/command/command.h"

namespace pelora {

inline constexpr std::string_view kMethodNotAllowed = "Phương thức không được phép";
inline constexpr std::string_view kCannotReachMaker = "Không kết nối được máy chủ Solvane";
inline constexpr std::string_view kUnreadableAnswer = "Không đọc được phản hồi";
inline constexpr std::string_view kAnswerTooLarge = "Phản hồi quá lớn";

// {status, contentType, json, text, base64}: at most one body form is not null. A JSON
// body nested deeper than kMaxJsonDepth fails with kUnreadableAnswer.
Result<OrderedJson> desktop_api_reply(const HttpResponse& response);

// Checks, sends on `client` and reads; a failure is the text for the page.
Result<OrderedJson> send_desktop_api_call(const HttpClient& client, const DesktopApiCall& call,
                                          std::string_view maker_domain);

Answer desktop_api(AppState& state, const CommandArgs& args);

}  // namespace pelora
