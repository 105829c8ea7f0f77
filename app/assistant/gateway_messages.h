// What the user reads when the AI gateway fails: its status, error codes and messages,
// and the failures of the stream, turned into one short text in the page's language.
// The gateway and the model behind it are never named: a server text that mentions
// an AI provider gives way to a generic text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/lib/ui_language.h"

namespace pelora {

std::string gateway_error_message(std::uint16_t status, std::string_view body, UiLanguage language);

// For the stream's "error" and "response.failed" events; a missing code is "".
std::string stream_error_message(std::string_view code, std::optional<std::string_view> message, UiLanguage language);

// The text, lower-cased by the Unicode rules, contains a provider word anywhere.
bool mentions_ai_provider(std::string_view text);

// The texts of a gateway round that are not the gateway's own.
std::string ai_not_signed_in_text(UiLanguage language);
// The rate limiter in front of the backend asking for time (the renewal's 429): the
// gateway's own 429 in other words.
std::string ai_rate_limited_text(UiLanguage language);
std::string ai_request_failed_text(std::string_view detail, UiLanguage language);
std::string ai_connection_lost_text(std::string_view detail, UiLanguage language);
// A 2xx answer that held no event of the stream: a sign-in page of the network in
// between, an empty body, another service's JSON.
std::string ai_unreadable_answer_text(UiLanguage language);

}  // namespace pelora
