#include "app/assistant/gateway_round.h"

#include "app/account/account_errors.h"
#include "app/account/backend_answer.h"
#include "app/account/backend_base.h"
#include "app/account/session.h"
#include "app/account/token_word.h"
#include "app/assistant/ai_gateway_client.h"
#include "app/assistant/backend_services.h"
#include "app/assistant/event_stream_reader.h"
#include "app/assistant/gateway_messages.h"

namespace pelora {
namespace {

// The body of a refused request is read for its error code and message only; more
// than this is not an error answer and counts as unreadable.
constexpr std::size_t kMaxErrorBody = 1024 * 1024;

// The body of an answer outside 2xx, kept for its error code and message.
struct RefusalBody {
  std::string text;
  bool readable = true;
};

// The round's words for a token step that gave no token; none when it gave one.
std::optional<std::string> no_token_text(const TokenResult& token, UiLanguage language) {
  switch (token_word(token)) {
    case TokenWord::token:
      return std::nullopt;
    case TokenWord::signed_out:
      return ai_not_signed_in_text(language);
    case TokenWord::not_now:
      return ai_rate_limited_text(language);
    case TokenWord::unreachable:
      break;
  }
  return unreachable_text(language);
}

}  // namespace

std::string gateway_request_body(const TurnInput& input, std::string_view tools_text, std::string_view turn_id) {
  const std::string turn_id_text = to_json_text(Json(turn_id));
  std::string body;
  body.reserve(input.json_text_bytes() + tools_text.size() + turn_id_text.size() + 64);
  body += R"({"input":)";
  input.write_json_text(body);
  body += R"(,"model":"assistant","stream":true,"tools":)";
  body += tools_text;
  body += R"(,"turn_id":)";
  body += turn_id_text;
  body += '}';
  return body;
}

RoundResult run_gateway_round(const RoundContext& context, const TurnInput& input, std::string_view tools_text) {
  const UiLanguage language = context.language;
  TokenResult token = valid_access_token(context.auth);
  if (auto refused = no_token_text(token, language)) return fail(std::move(*refused));

  auto client = ai_gateway_client();
  if (!client) return fail(ai_request_failed_text(client.error(), language));

  HttpRequest request;
  request.method = HttpMethod::post;
  request.url = backend_base_url() + std::string(backend_service::kAiResponses);
  request.body = gateway_request_body(input, tools_text, context.turn_id);
  request.time_limit = context.time_limit;

  GatewayStream stream(language, context.parts, context.events, context.begin);
  for (int attempt = 1;; ++attempt) {
    request.headers = {
        {"Authorization", "Bearer " + **token},         {"Accept", "text/event-stream"},
        {"x-conversation-id", context.conversation_id}, {"x-turn-id", context.turn_id},
        {"Content-Type", "application/json"},
    };

    EventStreamReader reader;
    GatewayStream::Step step = GatewayStream::Step::go_on;
    bool too_long = false;
    RefusalBody refusal;
    auto on_piece = [&](const AnswerHead& head, std::string_view piece) {
      if (!is_success_status(head.status)) {
        if (refusal.text.size() + piece.size() > kMaxErrorBody) {
          refusal.readable = false;
          return false;
        }
        refusal.text.append(piece);
        return true;
      }
      const auto outcome = reader.feed(piece, [&](Json& event) {
        step = stream.handle(std::move(event));
        return step == GatewayStream::Step::go_on;
      });
      too_long = outcome == EventStreamReader::Outcome::too_long;
      return outcome == EventStreamReader::Outcome::more;
    };

    auto sent = (*client)->stream(request, on_piece, &context.cancel);
    if (!sent) {
      const TransportFailure& failure = sent.error();
      if (failure.unreachable) return fail(unreachable_text(language));
      return fail(ai_request_failed_text(failure.text, language));
    }
    const StreamedResponse& response = *sent;
    if (response.end == StreamEnd::cancelled) return stream.take_success(true);

    if (!is_success_status(response.status)) {
      const bool readable = refusal.readable && response.end != StreamEnd::broken;
      const BackendAnswer refused = read_backend_answer(HttpResponse{response.status, refusal.text, {}, readable});
      // The network's answer in the gateway's place (a portal's redirect, a proxy's page)
      // is the server not reached: no refusal of the gateway's, and no token to renew.
      if (answer_word(refused) == AnswerWord::network) return fail(unreachable_text(language));
      if (refuses_token(refused) && attempt == 1) {
        token = force_token_refresh(context.auth, **token);
        if (auto refused_again = no_token_text(token, language)) return fail(std::move(*refused_again));
        continue;
      }
      return fail(gateway_error_message(response.status, readable ? refusal.text : "", language));
    }

    if (step == GatewayStream::Step::failed) return fail(stream.failure_message());
    if (step == GatewayStream::Step::finished) return stream.take_success(false);
    if (too_long) {
      return fail(ai_connection_lost_text("an event of the answer grew beyond 8 MiB", language));
    }
    if (response.end == StreamEnd::broken) return fail(ai_connection_lost_text(response.failure, language));
    // Read whole without one event of the stream: whatever answered, it was not the
    // gateway's stream, and nothing of the turn has begun.
    if (!stream.heard_event()) return fail(ai_unreadable_answer_text(language));
    return stream.take_success(false);
  }
}

}  // namespace pelora
