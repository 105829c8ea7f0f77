#include "app/assistant/assistant_commands.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include "app/account/auth_state.h"
#include "app/account/backend_base.h"
#include "app/account/language_arg.h"
#include "app/account/session.h"
#include "app/assistant/ai_gateway_client.h"
#include "app/assistant/assistant_state.h"
#include "app/assistant/backend_services.h"
#include "app/assistant/gateway_messages.h"
#include "app/assistant/turn_engine.h"
#include "app/lib/replies/chat_message_reply.h"
#include "app/lib/replies/json_writer.h"
#include "core/base/unicode_text.h"
#include "core/chat/chat_id.h"
#include "core/chat/conversations.h"
#include "platform/random_source.h"

namespace pelora {
namespace {

constexpr LocalizedTexts kEmptyQuestion{"Câu hỏi đang trống", "The question is empty", "ยังไม่ได้พิมพ์คำถาม"};
constexpr LocalizedTexts kNotSignedIn{"Đăng nhập tài khoản Pelora để dùng Trợ lý AI.",
                                      "Sign in to your Pelora account to use the AI Assistant.",
                                      "เข้าสู่ระบบบัญชี Pelora เพื่อใช้ผู้ช่วย AI"};
constexpr LocalizedTexts kBackendUnreachable{
    "Không kết nối được máy chủ Pelora. Kiểm tra mạng (Internet/VSAT) rồi thử lại.",
    "Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.",
    "เชื่อมต่อเซิร์ฟเวอร์ Pelora ไม่ได้ ตรวจสอบเครือข่าย (อินเทอร์เน็ต/VSAT) แล้วลองอีกครั้ง"};
constexpr LocalizedTexts kNotConfigured{"Máy chủ Pelora chưa được cấu hình AI. Liên hệ quản trị viên.",
                                        "AI is not configured on the Pelora server yet. Contact your administrator.",
                                        "เซิร์ฟเวอร์ Pelora ยังไม่ได้ตั้งค่า AI กรุณาติดต่อผู้ดูแลระบบ"};

constexpr std::size_t kStoredQuestionChars = 8000;
constexpr std::chrono::milliseconds kStatusTimeLimit{15000};

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool is_uuid_text(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !is_hex(text[i])) return false;
  }
  return true;
}

// Two 64-bit halves from the kernel's random source; should it ever fail, a mix of the
// request id and the clock still gives a fresh id.
std::string fresh_uuid_v4(std::string_view request_id) {
  std::array<std::uint64_t, 2> halves{};
  auto bytes = std::as_writable_bytes(std::span(halves));
  if (!platform::fill_random({reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()})) {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    const std::size_t seed = std::hash<std::string_view>{}(request_id);
    halves[0] = std::hash<std::string>{}("\x01" + std::to_string(seed) + std::to_string(now));
    halves[1] = std::hash<std::string>{}("\x02" + std::to_string(seed) + std::to_string(now)) * 0x9e3779b97f4a7c15ULL;
  }
  halves[0] = (halves[0] & ~0xF000ULL) | 0x4000ULL;
  halves[1] = (halves[1] & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
  char out[37];
  std::snprintf(out, sizeof out, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(halves[0] >> 32),
                static_cast<unsigned>((halves[0] >> 16) & 0xFFFF), static_cast<unsigned>(halves[0] & 0xFFFF),
                static_cast<unsigned>(halves[1] >> 48), static_cast<unsigned long long>(halves[1] & 0xFFFFFFFFFFFFULL));
  return out;
}

std::string stored_question(std::string_view question) {
  std::string out;
  push_first_chars(out, question, kStoredQuestionChars);
  if (out.size() < question.size()) out += "…";
  return out;
}

std::uint64_t elapsed_ms(std::chrono::steady_clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// A turn's cancel flag, registered under its request id for as long as the turn runs.
// Only the turn's own flag is removed: a later turn under the same request id may have
// replaced it, and that turn's flag must stay until that turn ends.
class TurnCancelFlag {
 public:
  TurnCancelFlag(AssistantState& assistant, std::string request_id, CancelFlag flag = nullptr)
      : assistant_(assistant),
        request_id_(std::move(request_id)),
        flag_(flag ? std::move(flag) : std::make_shared<std::atomic<bool>>(false)) {}
  TurnCancelFlag(const TurnCancelFlag&) = delete;
  TurnCancelFlag& operator=(const TurnCancelFlag&) = delete;
  ~TurnCancelFlag() { release(); }

  // False when the map's lock is poisoned.
  bool install() {
    auto flags = assistant_.cancel_flags.lock();
    if (!flags) return false;
    (**flags)[request_id_] = flag_;
    registered_ = true;
    return true;
  }
  void release() {
    if (!registered_) return;
    registered_ = false;
    auto flags = assistant_.cancel_flags.lock();
    if (!flags) return;
    auto& map = **flags;
    if (auto slot = map.find(request_id_); slot != map.end() && slot->second == flag_) map.erase(slot);
  }
  const std::atomic<bool>& flag() const { return *flag_; }
  const CancelFlag& shared_flag() const { return flag_; }

 private:
  AssistantState& assistant_;
  std::string request_id_;
  CancelFlag flag_;
  bool registered_ = false;
};

ChatMessage chat_message(const std::string& id, std::string role, std::string text, Json parts = Json::array(),
                         Json meta = Json::object()) {
  ChatMessage message;
  message.id = id;
  message.role = std::move(role);
  message.text = std::move(text);
  message.parts = std::move(parts);
  message.meta = std::move(meta);
  return message;
}

// The outcome of a turn stopped before its answer began: nothing asked, nothing used.
TurnSuccess stopped_before_start() {
  TurnSuccess turn;
  turn.cancelled = true;
  return turn;
}

std::string chat_reply(const std::string& conversation_id, const std::string& title, const ChatMessage& message) {
  std::string out;
  reply::ObjectWriter writer(out);
  writer.text("conversationId", conversation_id).text("title", title).key("message");
  serialize_chat_message(message, out);
  writer.close();
  return out;
}

}  // namespace

std::string chat_turn_id(const ChatRequest& request) {
  if (request.turn_id) {
    const std::string_view trimmed = trim_white_space(*request.turn_id);
    if (is_valid_chat_id(trimmed)) return std::string(trimmed);
  }
  if (is_uuid_text(request.request_id)) return ascii_lower(request.request_id);
  return fresh_uuid_v4(request.request_id);
}

Answer run_chat_command(AssistantState& assistant, AuthState& auth, const ChatRequest& request,
                        AssistantEventSink& sink, ToolDispatcher& tools, std::optional<TokenResult> token_step,
                        CancelFlag early_cancel) {
  const UiLanguage language = parse_language(request.language);
  const std::string question(trim_white_space(request.message));
  if (question.empty()) return Answer::error(kEmptyQuestion.pick(language));
  for (const std::string* id :
       {&request.request_id, &request.conversation_id, &request.user_message_id, &request.assistant_message_id}) {
    if (!is_valid_chat_id(*id)) return Answer::error("invalid id");
  }
  const std::string turn_id = chat_turn_id(request);

  // Registered before anything waits: a stop pressed while the sign-in is renewed or the
  // question stored would otherwise find no flag, and the whole answer would follow. A
  // caller that waited for the token itself registered the same flag before its wait.
  TurnCancelFlag cancel(assistant, request.request_id, std::move(early_cancel));
  if (!cancel.install()) return Answer::error(kAssistantLockPoisoned);

  const TokenResult token = token_step ? std::move(*token_step) : valid_access_token(auth);
  if (!token) return Answer::error(kBackendUnreachable.pick(language));
  if (!*token) return Answer::error(kNotSignedIn.pick(language));

  auto loaded = load_recent_messages(assistant.chat, request.conversation_id);
  if (!loaded) return Answer::error(loaded.error());
  std::string title;
  std::vector<HistoryEntry> history;
  if (*loaded) {
    title = (*loaded)->conversation.title;
    history = recent_history((*loaded)->messages);
  } else {
    auto created = create_conversation(assistant.chat, request.conversation_id, question);
    if (!created) return Answer::error(created.error());
    title = created->title;
  }

  const ChatMessage asked = chat_message(request.user_message_id, "user", stored_question(question));
  if (auto stored = append_chat_message(assistant.chat, request.conversation_id, asked); !stored) {
    return Answer::error(stored.error());
  }
  const TurnEvents events(sink, request.request_id);
  events.emit(assistant_event::Conversation{request.conversation_id, title});

  PartsCollector parts;
  const auto started = std::chrono::steady_clock::now();
  // Stopped before the answer began: the gateway is not asked at all.
  TurnOutcome outcome = cancel.flag().load() ? TurnOutcome(stopped_before_start())
                                             : run_assistant_turn({.events = events,
                                                                   .assistant = &assistant,
                                                                   .auth = auth,
                                                                   .language = language,
                                                                   .map = request.context,
                                                                   .conversation_id = request.conversation_id,
                                                                   .turn_id = turn_id,
                                                                   .history = std::move(history),
                                                                   .question = question,
                                                                   .cancel = cancel.flag(),
                                                                   .parts = parts,
                                                                   .tools = tools});
  cancel.release();
  const std::uint64_t duration_ms = elapsed_ms(started);
  finish_parts(parts);

  if (!outcome) {
    const ChatMessage failed = chat_message(request.assistant_message_id, "error", outcome.error(), parts.parts(),
                                            error_meta_json(duration_ms));
    (void)append_chat_message(assistant.chat, request.conversation_id, failed);
    return Answer::error(outcome.error());
  }
  const MessageMeta meta{.cancelled = outcome->cancelled,
                         .duration_ms = duration_ms,
                         .model = outcome->model,
                         .stop_reason = outcome->stop_reason,
                         .usage = outcome->usage};
  const ChatMessage answer = chat_message(request.assistant_message_id, "assistant", answer_text(parts.parts()),
                                          parts.parts(), message_meta_json(meta));
  auto stored = append_chat_message(assistant.chat, request.conversation_id, answer);
  if (!stored) return Answer::error(stored.error());
  return Answer::raw(chat_reply(request.conversation_id, title, *stored));
}

std::optional<Answer> assistant_chat(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto auth = args.state(state.auth, "auth");
  if (!auth) return Answer::error(auth.error());
  auto request = args.required("request", read_chat_request);
  if (!request) return Answer::error(request.error());

  // The stop flag stands before the wait for the token, so a stop pressed meanwhile counts.
  auto waiting = std::make_shared<TurnCancelFlag>(**assistant, request->request_id);
  if (!waiting->install()) return Answer::error(kAssistantLockPoisoned);
  with_access_token(
      **auth, [assistant = *assistant, auth = *auth, request = std::move(*request), reply, waiting](TokenResult token) {
        settle(*reply, [&] {
          PageEventSink sink;
          ToolTable tools = built_tool_table();
          return run_chat_command(*assistant, *auth, request, sink, tools, std::move(token), waiting->shared_flag());
        });
      });
  return std::nullopt;
}

namespace {

Answer ai_status_answer(const TokenResult& token, UiLanguage language) {
  const std::string base = backend_base_url();
  bool reachable = false;
  bool signed_in = false;
  bool configured = false;
  std::optional<std::string> model;
  std::optional<std::string> provider;
  std::optional<std::string> message;
  const auto text_at = [](const Json& json, const char* pointer) -> std::optional<std::string> {
    const Json::json_pointer at(pointer);
    if (!json.is_object() || !json.contains(at) || !json[at].is_string()) return std::nullopt;
    return json[at].get<std::string>();
  };

  if (!token) {
    message = kBackendUnreachable.pick(language);
  } else if (!*token) {
    message = kNotSignedIn.pick(language);
  } else {
    HttpRequest status_request;
    status_request.url = base + std::string(backend_service::kAiStatus);
    status_request.headers = {{"Authorization", "Bearer " + **token}, {"Accept", "application/json"}};
    status_request.time_limit = kStatusTimeLimit;
    auto client = ai_gateway_client();
    Result<HttpResponse> answer = client ? (*client)->send(status_request) : Result<HttpResponse>(fail(client.error()));
    if (!answer) {
      message = kBackendUnreachable.pick(language);
    } else {
      reachable = true;
      const std::string body = answer->body_complete ? answer->body : std::string();
      const Json json = parse_json_text(body);
      if (answer->status == 401) {
        message = kNotSignedIn.pick(language);
      } else if (answer->status >= 200 && answer->status <= 299) {
        signed_in = true;
        const Json::json_pointer at("/result/configured");
        configured = json.is_object() && json.contains(at) && json[at].is_boolean() && json[at].get<bool>();
        model = text_at(json, "/result/model");
        provider = text_at(json, "/result/provider");
        if (!configured) message = kNotConfigured.pick(language);
      } else {
        message = gateway_error_message(answer->status, body, language);
      }
    }
  }
  std::string out;
  reply::ObjectWriter writer(out);
  writer.text("backendUrl", base)
      .boolean("reachable", reachable)
      .boolean("signedIn", signed_in)
      .boolean("configured", configured)
      .text("model", model)
      .text("provider", provider)
      .text("message", message);
  writer.close();
  return Answer::raw(std::move(out));
}

}  // namespace

std::optional<Answer> assistant_status(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  auto auth = args.state(state.auth, "auth");
  if (!auth) return Answer::error(auth.error());
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());
  with_access_token(**auth, [auth = *auth, language = *language, reply](TokenResult token) {
    settle(*reply, [&] { return ai_status_answer(token, language); });
  });
  return std::nullopt;
}

Answer assistant_cancel(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto request_id = args.required("requestId", read::text);
  if (!request_id) return Answer::error(request_id.error());

  auto flags = (*assistant)->cancel_flags.lock();
  if (!flags) return Answer::error(kAssistantLockPoisoned);
  if (auto slot = (**flags).find(*request_id); slot != (**flags).end()) slot->second->store(true);
  return Answer::null();
}

}  // namespace pelora
