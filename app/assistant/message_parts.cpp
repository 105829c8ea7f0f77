/*
 * Builds the ordered list of parts of a running answer from streamed pieces, tool steps and cards,
 * and reads the plain answer text back out of it. A thinking run stays open across its pieces
 * until something else is appended or the turn is finished; that moment fixes its duration. Tool
 * steps are appended as running and closed later by call id, and finish_parts settles whatever is
 * still open.
 */
#include "app/assistant/message_parts.h"

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

const char* kind_name(TextPartKind kind) { return kind == TextPartKind::thinking ? "thinking" : "text"; }

bool has_type(const Json& part, std::string_view type) {
  if (!part.is_object()) return false;
  const auto it = part.find("type");
  return it != part.end() && it->is_string() && it->get_ref<const std::string&>() == type;
}

// The callers test that the part is an object before asking for a member.
bool has_text_member(const Json& part, std::string_view key, std::string_view value) {
  const auto it = part.find(key);
  return it != part.end() && it->is_string() && it->get_ref<const std::string&>() == value;
}

}  // namespace

void push_text_part(PartsCollector& collector, TextPartKind kind, std::string_view piece) {
  if (piece.empty()) return;
  collector.text_bytes_ += piece.size();
  // Must come before the new part is added. Thinking pieces skip it, so pieces "a" and "b"
  // followed by text "c" give one thinking part "ab", timed up to the arrival of "c".
  if (kind != TextPartKind::thinking) stamp_thinking_ms(collector);
  Json& parts = collector.parts_;
  const char* type = kind_name(kind);
  if (!parts.empty() && has_type(parts.back(), type)) {
    Json& text = parts.back()["text"];
    if (!text.is_string()) text = "";
    text.get_ref<std::string&>().append(piece);
    return;
  }
  if (kind == TextPartKind::thinking) collector.thinking_start_ = collector.clock_();
  parts.push_back(Json{{"type", type}, {"text", std::string(piece)}});
}

void stamp_thinking_ms(PartsCollector& collector) {
  if (!collector.thinking_start_) return;
  const auto elapsed = collector.clock_() - *collector.thinking_start_;
  // Clearing the start makes a second call do nothing, so every push can call this without
  // checking.
  collector.thinking_start_.reset();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  Json& parts = collector.parts_;
  // Searched from the end, because the run being closed is the latest thinking part.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (has_type(*it, "thinking")) {
      (*it)["ms"] = static_cast<std::uint64_t>(ms < 0 ? 0 : ms);
      return;
    }
  }
}

void push_artifact_part(PartsCollector& collector, Json artifact) {
  stamp_thinking_ms(collector);
  // Measured before the artifact is moved away below. Size is only counted here, not limited; once
  // the budget is used up, room() reports 0.
  collector.kept_bytes_ += to_json_text(artifact).size();
  collector.parts().push_back(Json{{"type", "artifact"}, {"artifact", std::move(artifact)}});
}

void push_tool_part(PartsCollector& collector, std::string_view call_id, std::string_view name, const Json& input) {
  stamp_thinking_ms(collector);
  collector.kept_bytes_ += to_json_text(input).size();
  collector.parts().push_back(Json{{"type", "tool"},
                                   {"id", std::string(call_id)},
                                   {"name", std::string(name)},
                                   {"input", input},
                                   {"state", "running"}});
}

void close_tool_part(PartsCollector& collector, std::string_view call_id, bool ok, std::string_view summary) {
  Json& parts = collector.parts();
  // From the end, so if a call id occurs twice the newer step is the one closed.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (it->is_object() && has_text_member(*it, "id", call_id)) {
      (*it)["state"] = ok ? "ok" : "error";
      (*it)["summary"] = std::string(summary);
      return;
    }
  }
}

void finish_parts(PartsCollector& collector) {
  stamp_thinking_ms(collector);
  for (Json& part : collector.parts()) {
    // Parts without a `state`, such as text and cards, do not match and stay unchanged.
    if (part.is_object() && has_text_member(part, "state", "running")) part["state"] = "error";
  }
}

// Texts " Hi " and "there" with a tool step and a blank text between them give "Hi", a blank line,
// then "there".
std::string answer_text(const Json& parts) {
  std::string answer;
  if (!parts.is_array()) return answer;
  for (const Json& part : parts) {
    if (!has_type(part, "text")) continue;
    const auto text = part.find("text");
    if (text == part.end() || !text->is_string()) continue;
    const std::string_view trimmed = trim_white_space(text->get_ref<const std::string&>());
    if (trimmed.empty()) continue;
    // Added only once there is text before it, so skipped parts leave no stray blank lines.
    if (!answer.empty()) answer += "\n\n";
    answer += trimmed;
  }
  return answer;
}

}  // namespace pelora
