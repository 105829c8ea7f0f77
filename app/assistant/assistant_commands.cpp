#include "app/assistant/assistant_commands.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include "app/account/auth_state.h"
#include "app/account/backend_answer.h"
#include "app/account/backend_base.h"
#include "app/account/language_arg.h"
#include "app/account/session.h"
#include "app/account/token_word.h"
#include "app/assistant/ai_gateway_client.h"
#include "app/assistant/assistant_state.h"
#include "app/assistant/backend_services.h"
#include "app/assistant/gateway_messages.h"
#include "app/assistant/turn_engine.h"
#include "app/lib/replies/chat_message_reply.h"
#include "app/lib/replies/json_writer.h"
#include "app/lib/task_pool.h"
#include "core/base/unicode_text.h"
#include "core/chat/chat_id.h"
#include "core/chat/conversation_title.h"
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

// `message` is null when nothing was stored: a question asked again that was stopped
// before its answer began.
std::string chat_reply(const std::string& conversation_id, const std::string& title,
                       const std::optional<ChatMessage>& message) {
  std::string out;
  reply::ObjectWriter writer(out);
  writer.text("conversationId", conversation_id).text("title", title);
  if (message) {
    writer.key("message");
    serialize_chat_message(*message, out);
  } else {
    writer.null("message");
  }
  writer.close();
  return out;
}

// Where the turn's question stands in its conversation: the title, what the model sees
// before it, and what waits for the answer to begin.
// Stays where it was made: what waits for the answer writes into it.
struct QuestionPlace {
  QuestionPlace() = default;
  QuestionPlace(const QuestionPlace&) = delete;
  QuestionPlace& operator=(const QuestionPlace&) = delete;

  // The title and history of the conversation as stored; false when it is not stored yet.
  bool read(const std::optional<ConversationDetail>& stored) {
    if (!stored) return false;
    title = stored->conversation.title;
    history = recent_history(stored->messages);
    return true;
  }

  std::string title;
  std::vector<HistoryEntry> history;
  TurnBegin begin;
};

// The question of a turn and where it goes.
struct Asked {
  const ChatRequest& request;
  std::string_view question;  // trimmed
  ChatMessage message;        // as it is stored
};

// A new question is stored before its turn runs, as the conversation's next message.
Status store_question(AssistantState& assistant, const Asked& asked, const TurnEvents& events, QuestionPlace& place) {
  const std::string& conversation_id = asked.request.conversation_id;
  auto loaded = load_recent_messages(assistant.chat, conversation_id);
  if (!loaded) return fail(std::move(loaded).error());
  if (!place.read(*loaded)) {
    auto created = create_conversation(assistant.chat, conversation_id, asked.question);
    if (!created) return fail(std::move(created).error());
    place.title = created->title;
  }
  if (auto stored = append_chat_message(assistant.chat, conversation_id, asked.message); !stored) {
    return fail(std::move(stored).error());
  }
  events.emit(assistant_event::Conversation{conversation_id, place.title});
  // Nothing waits for its answer to begin: the question has its place already.
  return place.begin.begin();
}

// A question asked again in place of a stored one (the same, or edited) takes its place
// only once the new answer has begun, in one transaction: until then the earlier
// question and its answer stay, whatever becomes of the turn. The model sees what came
// before the earlier question.
Status await_replacement(AssistantState& assistant, const Asked& asked, const TurnEvents& events,
                         QuestionPlace& place) {
  const ChatRequest& request = asked.request;
  auto loaded = load_recent_messages(assistant.chat, request.conversation_id, *request.replaces_message_id);
  if (!loaded) return fail(std::move(loaded).error());
  if (!place.read(*loaded)) place.title = make_conversation_title(asked.question);
  place.begin = TurnBegin([&assistant, &request, &events, &place, message = asked.message]() -> Status {
    auto replaced = replace_question(assistant.chat, request.conversation_id, *request.replaces_message_id, message);
    if (!replaced) return fail(std::move(replaced).error());
    place.title = replaced->title;
    events.emit(assistant_event::Conversation{request.conversation_id, place.title});
    return {};
  });
  return {};
}

}  // namespace

// Only its own flag is removed: a later turn under the same request id may have replaced
// it, and that turn's flag must stay until that turn ends.
class TurnStop final : public Admission {
 public:
  TurnStop(AssistantState& assistant, std::shared_ptr<AssistantState> keep, std::string request_id)
      : assistant_(assistant), keep_(std::move(keep)), request_id_(std::move(request_id)) {}
  TurnStop(const TurnStop&) = delete;
  TurnStop& operator=(const TurnStop&) = delete;
  ~TurnStop() override { release(); }

  // Registered at once; null when the flag map's lock is poisoned. `keep`, when given,
  // keeps the state alive for as long as the stop is.
  static std::shared_ptr<TurnStop> registered(AssistantState& assistant, std::string request_id,
                                              std::shared_ptr<AssistantState> keep = nullptr) {
    auto stop = std::make_shared<TurnStop>(assistant, std::move(keep), std::move(request_id));
    auto flags = assistant.cancel_flags.lock();
    if (!flags) return nullptr;
    (**flags)[stop->request_id_] = stop->flag_;
    stop->registered_ = true;
    return stop;
  }

  void release() {
    if (!registered_.exchange(false)) return;
    flag_->clear_wake();
    auto flags = assistant_.cancel_flags.lock();
    if (!flags) return;
    auto& map = **flags;
    if (auto slot = map.find(request_id_); slot != map.end() && slot->second == flag_) map.erase(slot);
  }
  StopFlag& flag() const { return *flag_; }

 private:
  AssistantState& assistant_;
  std::shared_ptr<AssistantState> keep_;
  std::string request_id_;
  CancelFlag flag_ = std::make_shared<StopFlag>();
  std::atomic<bool> registered_{false};
};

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
                        std::shared_ptr<TurnStop> stop) {
  const UiLanguage language = parse_language(request.language);
  const std::string question(trim_white_space(request.message));
  if (question.empty()) return Answer::error(kEmptyQuestion.pick(language));
  for (const std::string* id :
       {&request.request_id, &request.conversation_id, &request.user_message_id, &request.assistant_message_id}) {
    if (!is_valid_chat_id(*id)) return Answer::error("invalid id");
  }
  if (request.replaces_message_id && !is_valid_chat_id(*request.replaces_message_id)) {
    return Answer::error("invalid id");
  }
  const std::string turn_id = chat_turn_id(request);

  // Registered before anything waits: a stop pressed while the sign-in is renewed or the
  // question stored would otherwise find no flag, and the whole answer would follow. The
  // command's own stop was registered when the router dispatched it.
  if (!stop) stop = TurnStop::registered(assistant, request.request_id);
  if (!stop) return Answer::error(kAssistantLockPoisoned);
  const std::atomic<bool>& stopped = stop->flag().raised();

  // A turn stopped before it began needs no token, whatever became of the renewal the
  // stop came during.
  std::optional<TokenResult> token = std::move(token_step);
  if (!token && !stopped.load()) token = valid_access_token(auth);
  if (!stopped.load()) {
    switch (token_word(*token)) {
      case TokenWord::token:
        break;
      case TokenWord::signed_out:
        return Answer::error(kNotSignedIn.pick(language));
      case TokenWord::not_now:
        return Answer::error(ai_rate_limited_text(language));
      case TokenWord::unreachable:
        return Answer::error(kBackendUnreachable.pick(language));
    }
  }

  const TurnEvents events(sink, request.request_id);
  const Asked asked{request, question, chat_message(request.user_message_id, "user", stored_question(question))};
  QuestionPlace place;
  const Status placed = request.replaces_message_id ? await_replacement(assistant, asked, events, place)
                                                    : store_question(assistant, asked, events, place);
  if (!placed) return Answer::error(placed.error());

  PartsCollector parts;
  const auto started = std::chrono::steady_clock::now();
  // Stopped before the answer began: the gateway is not asked at all.
  TurnOutcome outcome = stopped.load() ? TurnOutcome(stopped_before_start())
                                       : run_assistant_turn({.events = events,
                                                             .assistant = &assistant,
                                                             .auth = auth,
                                                             .language = language,
                                                             .map = request.context,
                                                             .conversation_id = request.conversation_id,
                                                             .turn_id = turn_id,
                                                             .history = std::move(place.history),
                                                             .question = question,
                                                             .cancel = stopped,
                                                             .parts = parts,
                                                             .tools = tools,
                                                             .begin = &place.begin});
  stop->release();
  const std::uint64_t duration_ms = elapsed_ms(started);
  finish_parts(parts);

  // A question asked again whose answer never began left the conversation as it was:
  // the earlier question and its answer stay, and nothing of this turn is stored.
  if (!place.begin.begun()) {
    if (!outcome) return Answer::error(outcome.error());
    return Answer::raw(chat_reply(request.conversation_id, place.title, std::nullopt));
  }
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
  return Answer::raw(chat_reply(request.conversation_id, place.title, *stored));
}

std::shared_ptr<Admission> admit_assistant_chat(AppState& state, const CommandArgs& args) {
  if (!state.assistant || !args.json().is_object()) return nullptr;
  const auto request = args.json().find("request");
  if (request == args.json().end() || !request->is_object()) return nullptr;
  const auto id = request->find("requestId");
  if (id == request->end() || !id->is_string() || !is_valid_chat_id(id->get_ref<const std::string&>())) return nullptr;
  return TurnStop::registered(*state.assistant, id->get<std::string>(), state.assistant);
}

namespace {

// A chat command between its start and its turn's: it waits for the session's token step,
// and a stop may end that wait at once. Whichever comes first starts the turn; a stop
// needs no token, the turn then ends before it begins.
class PendingTurn {
 public:
  PendingTurn(std::shared_ptr<AssistantState> assistant, std::shared_ptr<AuthState> auth, ChatRequest request,
              SharedReply reply, std::shared_ptr<TurnStop> stop)
      : assistant_(std::move(assistant)),
        auth_(std::move(auth)),
        request_(std::move(request)),
        reply_(std::move(reply)),
        stop_(std::move(stop)) {}

  void start(std::optional<TokenResult> token) {
    if (started_.exchange(true)) return;
    stop_->flag().clear_wake();
    settle(*reply_, [&] {
      PageEventSink sink;
      ToolTable tools = built_tool_table();
      Answer answer = run_chat_command(*assistant_, *auth_, request_, sink, tools, std::move(token), stop_);
      stop_->release();  // also when the request was refused before its turn
      return answer;
    });
  }

 private:
  std::shared_ptr<AssistantState> assistant_;
  std::shared_ptr<AuthState> auth_;
  ChatRequest request_;
  SharedReply reply_;
  std::shared_ptr<TurnStop> stop_;
  std::atomic<bool> started_{false};
};

}  // namespace

std::optional<Answer> assistant_chat(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  // The stop flag stands from the command's dispatch on (admit_assistant_chat); called
  // without the router, it is registered below, still before the wait for the token.
  auto stop = std::dynamic_pointer_cast<TurnStop>(args.admission());
  const auto refuse = [&stop](std::string_view text) {
    if (stop) stop->release();
    return Answer::error(text);
  };
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return refuse(assistant.error());
  auto auth = args.state(state.auth, "auth");
  if (!auth) return refuse(auth.error());
  auto request = args.required("request", read_chat_request);
  if (!request) return refuse(request.error());

  if (!stop) stop = TurnStop::registered(**assistant, request->request_id, *assistant);
  if (!stop) return Answer::error(kAssistantLockPoisoned);
  auto pending = std::make_shared<PendingTurn>(*assistant, *auth, std::move(*request), reply, stop);
  // Stopped while the command waited for a thread: no token is asked for.
  if (stop->flag().is_set()) {
    pending->start(std::nullopt);
    return std::nullopt;
  }
  // A stop while the sign-in is renewed ends the wait; the renewal's outcome, when it
  // comes, finds the turn started. The wake-up does not keep the command alive.
  stop->flag().on_set([weak = std::weak_ptr<PendingTurn>(pending)] {
    (void)post_task(TaskPool::async, [weak] {
      if (auto waiting = weak.lock()) waiting->start(std::nullopt);
    });
  });
  with_access_token(**auth, [pending](TokenResult token) { pending->start(std::move(token)); });
  return std::nullopt;
}

namespace {

// How far the status check got, as `AssistantStatus` tells it.
struct StatusReading {
  bool reachable = false;
  bool signed_in = false;
  bool configured = false;
  std::optional<std::string> model;
  std::optional<std::string> provider;
  std::optional<std::string> message;
};

Answer status_reply(const StatusReading& reading) {
  std::string out;
  reply::ObjectWriter writer(out);
  writer.text("backendUrl", backend_base_url())
      .boolean("reachable", reading.reachable)
      .boolean("signedIn", reading.signed_in)
      .boolean("configured", reading.configured)
      .text("model", reading.model)
      .text("provider", reading.provider)
      .text("message", reading.message);
  writer.close();
  return Answer::raw(std::move(out));
}

// The status for a token step that gave no token. `answered`: the status endpoint answered
// the token before this step (its 401 asked for the renewal), so the server is reachable.
StatusReading without_token(TokenWord word, bool answered, UiLanguage language) {
  StatusReading reading;
  switch (word) {
    case TokenWord::signed_out:
      reading.reachable = answered;
      reading.message = kNotSignedIn.pick(language);
      break;
    case TokenWord::not_now:
      // The rate limiter in front of the backend answered the renewal: the server is there,
      // and the sign-in holds.
      reading.reachable = true;
      reading.message = ai_rate_limited_text(language);
      break;
    case TokenWord::token:
    case TokenWord::unreachable:
      reading.message = kBackendUnreachable.pick(language);
      break;
  }
  return reading;
}

// The status endpoint's answer to a token it did not refuse.
StatusReading read_status_answer(const Result<HttpResponse>& answer, UiLanguage language) {
  StatusReading reading;
  const auto text_at = [](const Json& json, const char* pointer) -> std::optional<std::string> {
    const Json::json_pointer at(pointer);
    if (!json.is_object() || !json.contains(at) || !json[at].is_string()) return std::nullopt;
    return json[at].get<std::string>();
  };
  if (!answer) {
    reading.message = kBackendUnreachable.pick(language);
    return reading;
  }
  const BackendAnswer read = read_backend_answer(*answer);
  const AnswerWord word = answer_word(read);
  const bool has_result = read.json.is_object() && read.json.contains("result") && read.json["result"].is_object();
  if (word == AnswerWord::network || (word == AnswerWord::data && !has_result)) {
    // The network's answer (a portal's redirect, a proxy's 403 or 407 page, a harbour's
    // sign-in page with its 200) or a 2xx without the status says nothing of the
    // server's AI nor of the sign-in: not reaching the server (asked again later),
    // never an AI that is not configured or a fisher signed out.
    reading.message = kBackendUnreachable.pick(language);
  } else if (read.status == 401) {
    // Refused again after the one renewal.
    reading.reachable = true;
    reading.message = kNotSignedIn.pick(language);
  } else if (word == AnswerWord::data) {
    reading.reachable = true;
    reading.signed_in = true;
    const Json& result = read.json["result"];
    reading.configured =
        result.contains("configured") && result["configured"].is_boolean() && result["configured"].get<bool>();
    reading.model = text_at(read.json, "/result/model");
    reading.provider = text_at(read.json, "/result/provider");
    if (!reading.configured) reading.message = kNotConfigured.pick(language);
  } else {
    reading.reachable = true;
    reading.message =
        gateway_error_message(read.status, answer->body_complete ? answer->body : std::string(), language);
  }
  return reading;
}

Result<HttpResponse> send_status_request(const std::string& token) {
  HttpRequest status_request;
  status_request.url = backend_base_url() + std::string(backend_service::kAiStatus);
  status_request.headers = {{"Authorization", "Bearer " + token}, {"Accept", "application/json"}};
  status_request.time_limit = kStatusTimeLimit;
  auto client = ai_gateway_client();
  if (!client) return fail(client.error());
  return (*client)->send(status_request);
}

// The status check with the outcome of a token step. The backend's own 401 to the token
// (a computer clock behind, a token ended early) renews the sign-in once and asks again,
// as every authorized request does; only a renewal refused is a fisher signed out.
void check_status(const std::shared_ptr<AuthState>& auth, UiLanguage language, const SharedReply& reply,
                  const TokenResult& token, bool renewed) {
  settle(*reply, [&]() -> std::optional<Answer> {
    const TokenWord word = token_word(token);
    if (word != TokenWord::token) return status_reply(without_token(word, renewed, language));
    auto answer = send_status_request(**token);
    if (!renewed && answer && refuses_token(read_backend_answer(*answer))) {
      with_forced_refresh(*auth, **token, [auth, language, reply](TokenResult fresh) {
        check_status(auth, language, reply, fresh, true);
      });
      return std::nullopt;
    }
    return status_reply(read_status_answer(answer, language));
  });
}

}  // namespace

std::optional<Answer> assistant_status(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  auto auth = args.state(state.auth, "auth");
  if (!auth) return Answer::error(auth.error());
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());
  with_access_token(**auth, [auth = *auth, language = *language, reply](TokenResult token) {
    check_status(auth, language, reply, token, false);
  });
  return std::nullopt;
}

Answer assistant_cancel(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto request_id = args.required("requestId", read::text);
  if (!request_id) return Answer::error(request_id.error());

  CancelFlag flag;
  {
    auto flags = (*assistant)->cancel_flags.lock();
    if (!flags) return Answer::error(kAssistantLockPoisoned);
    if (auto slot = (**flags).find(*request_id); slot != (**flags).end()) flag = slot->second;
  }
  // Set outside the map's lock: a turn waiting for the sign-in wakes up here.
  if (flag) flag->set();
  return Answer::null();
}

}  // namespace pelora
