// pelora-assistant-turn-bench: one assistant question against the stand-in gateway
// whose model answers, in every one of the turn's eight rounds, one call of a tool that
// ignores members it does not know (list_fishing_spots) with arguments of a few MiB of
// {"a":[{},{},...]}, and then one more question in the same conversation. Reports the
// process's peak memory and the time of that turn, the stored answer's size, and the
// time to reopen the conversation and to ask again in it.
//
// A second question meets a gateway that sends, in every round, the arguments as a JSON
// array of [{},{},...] (not a text) under a call id of a few hundred KiB. Reports the
// peak memory of that turn and the bytes each of its requests sent to the gateway.
//
// A third question meets a gateway that sends, in every round, a message and a reasoning
// item of 1.5 MiB of text each beside one call. Reports the peak memory of that turn, the
// bytes each of its requests sent to the gateway and their sum.
//
// A fourth question meets a gateway whose response object lists nearly 8 MiB of
// [{},{},...] as its output: the largest answer a round reads. Reports its peak.
//
// A fifth question meets a gateway that asks, in every round, for thirty calls with
// 60 KiB of arguments each: sixteen run, the rest are answered "not run". Reports the
// peak memory of that turn, the bytes each of its requests sent and their sum.
//
// A sixth question meets a gateway that asks, in every round, for sixteen lists of the
// 100 spots of a book whose every spot has the longest name, note and species a spot
// keeps. Reports the peak memory and time of that turn, the bytes each of its requests
// sent and their sum.
//
// PELORA_BENCH_SHORT=1 sends smaller arguments, ids, items and lists; PELORA_BENCH_ARGUMENT_KIB sets
// the size of the first question's arguments.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/assistant/assistant_commands.h"
#include "app/assistant/assistant_state.h"
#include "app/assistant/backend_services.h"
#include "app/tests/signed_in.h"
#include "app/tests/standin_fixture.h"
#include "app/tests/tool_stores.h"
#include "core/chat/conversations.h"
#include "core/spots/spot_book.h"
#include "core/spots/spot_validation.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

constexpr int kRounds = 8;

// Every event serialized as the page bridge would send it, then dropped.
class DroppedEvents final : public AssistantEventSink {
 public:
  void emit(const AssistantEvent& event) override { bytes += to_json_text(assistant_event_payload(event)).size(); }
  std::size_t bytes = 0;
};

// The process's peak resident size since the last reset_peak(), from the kernel.
long peak_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// What the bench itself freed (the scripted rounds) goes back to the system first, so the
// peak measured is the turn's.
void reset_peak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

std::string wide_arguments(std::size_t bytes) {
  std::string text = "{\"a\":[";
  while (text.size() + 4 < bytes) text += "{},";
  text += "{}]}";
  return text;
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// [{},{},...] of about `bytes` of JSON text.
Json wide_array(std::size_t bytes) {
  Json array = Json::array();
  for (std::size_t size = 2; size + 3 <= bytes; size += 3) array.push_back(Json::object());
  return array;
}

ChatRequest question(const std::string& n, const std::string& conversation = "bench-conversation") {
  ChatRequest request;
  request.request_id = "bench-" + n;
  request.conversation_id = conversation;
  request.user_message_id = "bench-user-" + n;
  request.assistant_message_id = "bench-answer-" + n;
  request.message = "Where are my fishing grounds?";
  request.language = "en";
  return request;
}

// The stand-in's log of the requests to the gateway: each with the size of its body, not the body.
std::string gateway_log() { return "/__standin/requests?brief=1&path=" + std::string(backend_service::kAiResponses); }

// The KiB of each request to the gateway from the `first`th on, and their sum in MiB.
struct SentFigures {
  std::string per_round;
  double total_mib = 0;
};

SentFigures sent_since(testing::StandinServer& server, std::size_t first) {
  SentFigures figures;
  const Json sent = server.control(HttpMethod::get, gateway_log());
  for (std::size_t i = first; i < sent.size(); ++i) {
    const double kib = sent[i]["bodyBytes"].get<double>() / 1024.0;
    char figure[32];
    std::snprintf(figure, sizeof figure, " %.1f", kib);
    figures.per_round += figure;
    figures.total_mib += kib / 1024.0;
  }
  return figures;
}

std::size_t gateway_requests(testing::StandinServer& server) {
  return server.control(HttpMethod::get, gateway_log()).size();
}

int run() {
  const bool short_run = std::getenv("PELORA_BENCH_SHORT") != nullptr;
  std::size_t argument_kib = short_run ? 512 : 3584;
  if (const char* size = std::getenv("PELORA_BENCH_ARGUMENT_KIB")) argument_kib = std::strtoul(size, nullptr, 10);

  testing::StandinServer server;
  testing::ScopedEnv backend("PELORA_BACKEND_URL", server.http_base());
  testing::TempFolder folder;
  auto assistant = testing::open_assistant_stores(folder.path());
  if (!assistant) {
    std::fprintf(stderr, "bench: the stores did not open\n");
    return 1;
  }
  auto auth = testing::signed_in_auth(server);

  const std::string arguments = wide_arguments(argument_kib * 1024);
  Json rounds = Json::array();
  for (int i = 0; i < kRounds; ++i) {
    Json call = {{"name", "list_fishing_spots"}, {"arguments", arguments}, {"callId", "c" + std::to_string(i)}};
    rounds.push_back({{"events", Json::array({{{"functionCall", call}}, {{"completed", {{"model", "m"}}}}})}});
  }
  // The eighth round's call runs and the turn ends there: no request follows it.
  server.control(HttpMethod::post, "/__standin/ai/rounds", Json{{"rounds", rounds}});
  rounds = nullptr;

  ToolTable tools = built_tool_table();
  DroppedEvents events;
  reset_peak();
  const auto turn_start = std::chrono::steady_clock::now();
  const Answer answer = run_chat_command(*assistant, *auth, question("1"), events, tools);
  const double turn_seconds = seconds_since(turn_start);
  const long turn_peak = peak_kib();
  if (!answer.ok) {
    std::fprintf(stderr, "bench: the turn failed: %s\n", answer.json.c_str());
    return 1;
  }

  std::size_t stored_bytes = 0;
  reset_peak();
  const auto reopen_start = std::chrono::steady_clock::now();
  auto detail = load_conversation(assistant->chat, "bench-conversation");
  const double reopen_seconds = seconds_since(reopen_start);
  const long reopen_peak = peak_kib();
  if (detail && *detail) {
    for (const ChatMessage& message : (*detail)->messages) stored_bytes += to_json_text(message.parts).size();
  }
  detail = Result<std::optional<ConversationDetail>>(std::optional<ConversationDetail>{});

  server.control(
      HttpMethod::post, "/__standin/ai/rounds",
      Json{{"rounds",
            Json::array({{{"events", Json::array({{{"text", "Again."}}, {{"completed", {{"model", "m"}}}}})}}})}});
  const auto again_start = std::chrono::steady_clock::now();
  const Answer again = run_chat_command(*assistant, *auth, question("2"), events, tools);
  const double again_seconds = seconds_since(again_start);
  if (!again.ok) {
    std::fprintf(stderr, "bench: the second question failed: %s\n", again.json.c_str());
    return 1;
  }

  // Arguments that are not a text, under an overlong call id.
  const std::size_t array_kib = short_run ? 256 : 1843;
  const std::size_t id_kib = short_run ? 32 : 200;
  {
    const Json array = wide_array(array_kib * 1024);
    Json untext_rounds = Json::array();
    for (int i = 0; i < kRounds; ++i) {
      const std::string id = std::string(id_kib * 1024, 'i') + std::to_string(i);
      Json call = {{"name", "list_fishing_spots"}, {"arguments", array}, {"callId", id}};
      untext_rounds.push_back({{"events", Json::array({{{"functionCall", call}}, {{"completed", {{"model", "m"}}}}})}});
    }
    server.control(HttpMethod::post, "/__standin/ai/rounds", Json{{"rounds", untext_rounds}});
  }
  const std::size_t requests_before = gateway_requests(server);
  reset_peak();
  const auto untext_start = std::chrono::steady_clock::now();
  const Answer untext = run_chat_command(*assistant, *auth, question("3", "bench-untext"), events, tools);
  const double untext_seconds = seconds_since(untext_start);
  const long untext_peak = peak_kib();
  if (!untext.ok) {
    std::fprintf(stderr, "bench: the turn with arguments that are not a text failed: %s\n", untext.json.c_str());
    return 1;
  }
  const SentFigures untext_sent = sent_since(server, requests_before);

  // Long texts beside every call, in items that are not calls.
  const std::size_t item_kib = short_run ? 256 : 1536;
  {
    const std::string text(item_kib * 1024, 't');
    Json carried_rounds = Json::array();
    for (int i = 0; i < kRounds; ++i) {
      const Json message = {{"type", "message"},
                            {"role", "assistant"},
                            {"content", Json::array({{{"type", "output_text"}, {"text", text}}})}};
      const Json reasoning = {{"type", "reasoning"},
                              {"summary", Json::array({{{"type", "summary_text"}, {"text", text}}})}};
      Json call = {{"name", "list_fishing_spots"}, {"arguments", "{}"}, {"callId", "c" + std::to_string(i)}};
      carried_rounds.push_back({{"events", Json::array({{{"item", message}},
                                                        {{"item", reasoning}},
                                                        {{"functionCall", call}},
                                                        {{"completed", {{"model", "m"}}}}})}});
    }
    server.control(HttpMethod::post, "/__standin/ai/rounds", Json{{"rounds", carried_rounds}});
  }
  // The peak of one more question's turn; -1 when the turn failed.
  const auto turn_peak_kib = [&](const ChatRequest& request, const char* what) {
    reset_peak();
    const Answer turn = run_chat_command(*assistant, *auth, request, events, tools);
    const long peak = peak_kib();
    if (turn.ok) return peak;
    std::fprintf(stderr, "bench: the turn with %s failed: %s\n", what, turn.json.c_str());
    return -1L;
  };
  const std::size_t carried_before = gateway_requests(server);
  const long carried_peak = turn_peak_kib(question("4", "bench-carried"), "long items beside its calls");
  if (carried_peak < 0) return 1;
  const SentFigures carried_sent = sent_since(server, carried_before);

  // The largest answer a round reads: one event of nearly 8 MiB, a response object
  // whose output lists [{},{},...].
  const std::size_t listed_kib = short_run ? 1024 : 5 * 1024;  // the stand-in writes "{}, ": about 7 MiB
  server.control(
      HttpMethod::post, "/__standin/ai/rounds",
      Json{{"rounds", Json::array({{{"events", Json::array({{{"created", {{"output", wide_array(listed_kib * 1024)}}}},
                                                            {{"completed", Json::object()}}})}}})}});
  const long listed_peak = turn_peak_kib(question("5", "bench-listed"), "a long listed output");
  if (listed_peak < 0) return 1;

  // Many calls of long arguments in every round.
  const std::size_t many_calls = 30;
  const std::size_t call_kib = short_run ? 16 : 60;
  {
    Json many_rounds = Json::array();
    for (int i = 0; i < kRounds; ++i) {
      Json steps = Json::array();
      for (std::size_t c = 0; c < many_calls; ++c) {
        const std::string id = "r" + std::to_string(i) + "c" + std::to_string(c);
        const std::string note(call_kib * 1024 - 32, 'n');
        Json call = {{"name", "list_fishing_spots"}, {"arguments", Json{{"note", note}}.dump()}, {"callId", id}};
        steps.push_back({{"functionCall", call}});
      }
      steps.push_back({{"completed", {{"model", "m"}}}});
      many_rounds.push_back({{"events", steps}});
    }
    server.control(HttpMethod::post, "/__standin/ai/rounds", Json{{"rounds", many_rounds}});
  }
  const std::size_t many_before = gateway_requests(server);
  const long many_peak = turn_peak_kib(question("6", "bench-many-calls"), "many long calls");
  if (many_peak < 0) return 1;
  const SentFigures many_sent = sent_since(server, many_before);

  // Sixteen lists of a full book's spots in every round, each the longest answer a list gives.
  const std::size_t listed_spots = short_run ? 20 : 100;
  for (std::size_t i = 0; i < listed_spots; ++i) {
    SpotInput spot;
    spot.name = "s" + std::to_string(i) + repeated("ữ", kSpotNameChars);
    spot.lat = 10 + static_cast<double>(i) * 0.01;
    spot.lon = 107;
    spot.note = repeated("ữ", kSpotNoteChars);
    spot.species.emplace();
    for (std::size_t k = 0; k < kSpotSpeciesCount; ++k) {
      spot.species->push_back(std::to_string(k) + repeated("ữ", kSpotSpeciesChars));
    }
    if (!create_spot(assistant->spots, spot)) {
      std::fprintf(stderr, "bench: a spot was not saved\n");
      return 1;
    }
  }
  {
    const std::string limit = Json{{"limit", listed_spots}}.dump();
    Json list_rounds = Json::array();
    for (int i = 0; i < kRounds; ++i) {
      Json steps = Json::array();
      for (std::size_t c = 0; c < kToolCallsPerRound; ++c) {
        const std::string id = "r" + std::to_string(i) + "c" + std::to_string(c);
        steps.push_back({{"functionCall", {{"name", "list_fishing_spots"}, {"arguments", limit}, {"callId", id}}}});
      }
      steps.push_back({{"completed", {{"model", "m"}}}});
      list_rounds.push_back({{"events", steps}});
    }
    server.control(HttpMethod::post, "/__standin/ai/rounds", Json{{"rounds", list_rounds}});
  }
  const std::size_t lists_before = gateway_requests(server);
  DroppedEvents list_events;  // apart, so the first turn's figure stays what it was
  reset_peak();
  const auto lists_start = std::chrono::steady_clock::now();
  const Answer lists = run_chat_command(*assistant, *auth, question("7", "bench-spot-lists"), list_events, tools);
  const double lists_seconds = seconds_since(lists_start);
  const long lists_peak = peak_kib();
  if (!lists.ok) {
    std::fprintf(stderr, "bench: the turn with sixteen spot lists a round failed: %s\n", lists.json.c_str());
    return 1;
  }
  const SentFigures lists_sent = sent_since(server, lists_before);

  std::printf("# %d rounds, one call each with %zu KiB of arguments\n", kRounds, argument_kib);
  std::printf("assistant_turn_peak_rss %.1f MiB\n", static_cast<double>(turn_peak) / 1024.0);
  std::printf("assistant_turn_time %.2f s\n", turn_seconds);
  std::printf("assistant_page_events %.1f KiB\n", static_cast<double>(events.bytes) / 1024.0);
  std::printf("assistant_stored_parts %.1f KiB\n", static_cast<double>(stored_bytes) / 1024.0);
  std::printf("assistant_reopen_time %.1f ms\n", reopen_seconds * 1000.0);
  std::printf("assistant_reopen_peak_rss %.1f MiB\n", static_cast<double>(reopen_peak) / 1024.0);
  std::printf("assistant_next_question_time %.2f s\n", again_seconds);
  std::printf("# %d rounds, one call each with a %zu KiB JSON array as arguments and a %zu KiB call id\n", kRounds,
              array_kib, id_kib);
  std::printf("assistant_untext_turn_peak_rss %.1f MiB\n", static_cast<double>(untext_peak) / 1024.0);
  std::printf("assistant_untext_turn_time %.2f s\n", untext_seconds);
  std::printf("assistant_untext_sent_per_round_kib%s\n", untext_sent.per_round.c_str());
  std::printf("# %d rounds, each with a %zu KiB message and a %zu KiB reasoning item beside one call\n", kRounds,
              item_kib, item_kib);
  std::printf("assistant_carried_turn_peak_rss %.1f MiB\n", static_cast<double>(carried_peak) / 1024.0);
  std::printf("assistant_carried_sent_per_round_kib%s\n", carried_sent.per_round.c_str());
  std::printf("assistant_carried_sent_per_turn %.1f MiB\n", carried_sent.total_mib);
  std::printf("# one round whose response object lists %zu KiB of [{},{},...] as its output\n", listed_kib);
  std::printf("assistant_listed_turn_peak_rss %.1f MiB\n", static_cast<double>(listed_peak) / 1024.0);
  std::printf("# %d rounds, each with %zu calls of %zu KiB of arguments\n", kRounds, many_calls, call_kib);
  std::printf("assistant_many_calls_turn_peak_rss %.1f MiB\n", static_cast<double>(many_peak) / 1024.0);
  std::printf("assistant_many_calls_sent_per_round_kib%s\n", many_sent.per_round.c_str());
  std::printf("assistant_many_calls_sent_per_turn %.1f MiB\n", many_sent.total_mib);
  std::printf("# %d rounds, each with %zu lists of %zu spots of the longest texts a spot keeps\n", kRounds,
              kToolCallsPerRound, listed_spots);
  std::printf("assistant_spot_lists_turn_peak_rss %.1f MiB\n", static_cast<double>(lists_peak) / 1024.0);
  std::printf("assistant_spot_lists_turn_time %.2f s\n", lists_seconds);
  std::printf("assistant_spot_lists_sent_per_round_kib%s\n", lists_sent.per_round.c_str());
  std::printf("assistant_spot_lists_sent_per_turn %.1f MiB\n", lists_sent.total_mib);
  return 0;
}

}  // namespace
}  // namespace pelora

int main() { return pelora::run(); }
