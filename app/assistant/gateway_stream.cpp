/*
 * Turns the parsed events of one streamed answer into the round's result. handle() sorts an event
 * by its type: text pieces go to the message parts and the page at once, while output items,
 * model, usage and stop reason gather in round_. Passing a length bound or a good terminal event
 * gives finished; a reported failure or a turn that could not begin gives failed. The caller feeds
 * events in order while the step is go_on, then reads failure_message() or calls take_success(),
 * which picks the output list and empties it out of the stream.
 */
#include "app/assistant/gateway_stream.h"

#include <algorithm>
#include <array>

#include "app/assistant/gateway_messages.h"

namespace pelora {
namespace {

const Json kNull;

// Every type the round reads; others are skipped.
constexpr std::array<std::string_view, 9> kStreamTypes{"response.output_text.delta",
                                                       "response.reasoning_summary_text.delta",
                                                       "response.output_item.done",
                                                       "response.created",
                                                       "response.in_progress",
                                                       "response.completed",
                                                       "response.incomplete",
                                                       "response.failed",
                                                       "error"};

std::uint64_t unsigned_at(const Json& value, const char* pointer) {
  const Json::json_pointer at(pointer);
  if (!value.contains(at)) return 0;
  const Json& found = value.at(at);
  return found.is_number_unsigned() ? found.get<std::uint64_t>() : 0;
}

std::optional<std::string> text_at(const Json& value, const char* pointer) {
  const Json::json_pointer at(pointer);
  if (!value.contains(at)) return std::nullopt;
  const Json& found = value.at(at);
  if (!found.is_string()) return std::nullopt;
  return found.get<std::string>();
}

// Also takes a value that is not an object: find() gives end() there and the result is null, which
// lets callers chain lookups without checks.
const Json& member(const Json& object, const char* name) {
  const auto found = object.find(name);
  return found == object.end() ? kNull : *found;
}

// read_response_usage, taking the output list out of the event instead of copying it:
// a tree many times the size of its text (an event may be 8 MiB).
void take_response(Json& event, RoundProgress& round) {
  const auto found = event.find("response");
  if (found == event.end()) return read_response_usage(kNull, round);
  Json& response = *found;
  // Moved out, the member is null, and read_response_usage leaves the output alone.
  Json output;
  if (response.is_object()) {
    // operator[] adds a null member when there is no output. Just an array is taken over, so a
    // response without a list leaves the one read earlier in place.
    Json& listed = response["output"];
    if (listed.is_array()) output = std::move(listed);
  }
  read_response_usage(response, round);
  if (output.is_array()) round.output = std::move(output);
}

}  // namespace

void read_response_usage(const Json& response, RoundProgress& round) {
  if (!response.is_object()) return;
  if (const Json& model = member(response, "model");
      model.is_string() && !model.get_ref<const std::string&>().empty()) {
    round.model = model.get<std::string>();
  }
  if (const Json& output = member(response, "output"); output.is_array()) round.output = output;
  const Json& usage = member(response, "usage");
  if (!usage.is_object()) return;
  // Once usage is an object all five counts are replaced, those missing from it by 0; without one
  // the function has returned and the earlier counts stay.
  round.usage.cache_read = unsigned_at(usage, "/input_tokens_details/cached_tokens");
  round.usage.cache_write = unsigned_at(usage, "/input_tokens_details/cache_write_tokens");
  const std::uint64_t input = unsigned_at(usage, "/input_tokens");
  const std::uint64_t cached = round.usage.cache_read + round.usage.cache_write;
  // With 1000 input tokens, 600 read from the cache and 100 written to it, 300 remain. The
  // comparison comes first because the numbers are unsigned: 500 minus 700 would wrap to a huge
  // count.
  round.usage.input = input >= cached ? input - cached : 0;
  round.usage.output = unsigned_at(usage, "/output_tokens");
  round.usage.thinking = unsigned_at(usage, "/output_tokens_details/reasoning_tokens");
}

// handle() calls this for each answering event, so begin_->begin() is asked again with later
// pieces too, not just the first.
bool GatewayStream::begin_answer() {
  if (begin_ == nullptr) return true;
  auto begun = begin_->begin();
  if (begun) return true;
  failure_ = std::move(begun).error();
  return false;
}

// With both sources of output emptied, take_success() yields no items; model, usage and the text
// already pushed stay. The step is finished, not failed, so the round ends as a success whose stop
// reason tells of the cut.
GatewayStream::Step GatewayStream::cut_for_length() {
  round_.collected_items.clear();
  round_.collected_bytes = 0;
  round_.output.reset();
  round_.stop_reason = std::string(kCutForLength);
  return Step::finished;
}

GatewayStream::Step GatewayStream::text_piece(const Json& event, TextPartKind kind) {
  const Json& delta = member(event, "delta");
  const std::string piece = delta.is_string() ? delta.get<std::string>() : std::string();
  // Checked before the push, so the piece that would pass the bound is dropped whole. With 262,100
  // bytes held, a piece of 44 still fits and one of 45 ends the round.
  if (parts_.text_bytes() + piece.size() > kMaxTurnTextBytes) return cut_for_length();
  push_text_part(parts_, kind, piece);
  if (kind == TextPartKind::text) {
    events_.emit(assistant_event::TextDelta{piece});
  } else {
    events_.emit(assistant_event::ThinkingDelta{piece});
  }
  return Step::go_on;
}

GatewayStream::Step GatewayStream::collect_item(Json& event) {
  const auto found = event.find("item");
  if (found == event.end() || !found->is_object()) return Step::go_on;
  Json& item = *found;
  round_.collected_bytes += to_json_text(item).size();
  if (round_.collected_items.size() + 1 > kMaxRoundItems || round_.collected_bytes > kMaxRoundItemBytes) {
    return cut_for_length();
  }
  const Json& index = member(event, "output_index");
  // An item without a usable index takes the number of items kept before it as its position: the
  // third to arrive gets 2.
  const std::size_t position = index.is_number_unsigned() ? index.get<std::size_t>() : round_.collected_items.size();
  round_.collected_items.emplace_back(position, std::move(item));
  return Step::go_on;
}

GatewayStream::Step GatewayStream::check_listed_output() {
  if (!round_.output) return Step::go_on;
  if (round_.output->size() > kMaxRoundItems || to_json_text(*round_.output).size() > kMaxRoundItemBytes) {
    return cut_for_length();
  }
  return Step::go_on;
}

GatewayStream::Step GatewayStream::handle(Json&& event) {
  if (!event.is_object()) return Step::go_on;
  const Json& type_value = member(event, "type");
  std::string_view type;
  // The view points into the event's own string. It stays valid below because the handlers move
  // out just the item or the response's output list, not the type member.
  if (type_value.is_string()) type = type_value.get_ref<const std::string&>();
  if (std::find(kStreamTypes.begin(), kStreamTypes.end(), type) != kStreamTypes.end()) heard_event_ = true;

  // What adds to the answer, or ends it well, begins it; a gateway that refuses or
  // fails before that leaves the turn unbegun.
  const bool answering = type == "response.output_text.delta" || type == "response.reasoning_summary_text.delta" ||
                         type == "response.output_item.done" || type == "response.completed" ||
                         type == "response.incomplete";
  if (answering && !begin_answer()) return Step::failed;

  if (type == "response.output_text.delta") {
    return text_piece(event, TextPartKind::text);
  } else if (type == "response.reasoning_summary_text.delta") {
    return text_piece(event, TextPartKind::thinking);
  } else if (type == "response.output_item.done") {
    return collect_item(event);
  } else if (type == "response.created" || type == "response.in_progress") {
    take_response(event, round_);
    return check_listed_output();
  } else if (type == "response.completed") {
    take_response(event, round_);
    round_.stop_reason = "completed";
    // Runs after the stop reason is set, so that a cut can replace "completed" with kCutForLength.
    // Its step is dropped because the round is finished either way.
    check_listed_output();
    return Step::finished;
  } else if (type == "response.incomplete") {
    take_response(event, round_);
    round_.stop_reason = text_at(member(event, "response"), "/incomplete_details/reason").value_or("incomplete");
    check_listed_output();
    return Step::finished;
  } else if (type == "response.failed" || type == "error") {
    const char* code_at = type == "error" ? "/error/code" : "/response/error/code";
    const char* message_at = type == "error" ? "/error/message" : "/response/error/message";
    const std::string code = text_at(event, code_at).value_or("");
    const std::optional<std::string> message = text_at(event, message_at);
    failure_ = stream_error_message(code, message, language_);
    return Step::failed;
  }
  return Step::go_on;
}

// Works on a copy of the stream, so progress() still shows the collected items afterwards, at the
// price of copying them.
RoundSuccess GatewayStream::success(bool cancelled) const { return GatewayStream(*this).take_success(cancelled); }

RoundSuccess GatewayStream::take_success(bool cancelled) {
  RoundSuccess result;
  // A last list of [] with two items collected gives the two items; a list of three gives those
  // three, whatever was collected.
  const bool use_listed = round_.output && (!round_.output->empty() || round_.collected_items.empty());
  if (use_listed) {
    result.output.assign(std::make_move_iterator(round_.output->begin()),
                         std::make_move_iterator(round_.output->end()));
  } else {
    auto& items = round_.collected_items;
    // Items may arrive out of order: positions 2, 0, 1 come out as 0, 1, 2. The sort is stable, so
    // two items with the same position keep their order of arrival.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [position, item] : items) result.output.push_back(std::move(item));
  }
  round_.output.reset();
  round_.collected_items.clear();
  result.model = round_.model;
  result.stop_reason = round_.stop_reason;
  result.usage = round_.usage;
  result.cancelled = cancelled;
  return result;
}

}  // namespace pelora
