/*
 * Carries one function call of the model from its JSON to the output item for the next request,
 * and reads single arguments for executors. handle_tool_call first turns away calls past the
 * argument bounds, then records the step, announces it, runs the executor through the dispatcher
 * and closes the step. The model gets the full output or the error message as JSON text, while the
 * page gets a summary. Parts and events travel in the context, opened before the executor runs and
 * closed after it under the same call id.
 */
#include "app/assistant/tool_calls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "app/assistant/chart_cards.h"
#include "app/assistant/closures_tool.h"
#include "app/assistant/fishing_conditions.h"
#include "app/assistant/guide_tool.h"
#include "app/assistant/local_date.h"
#include "app/assistant/map_moves.h"
#include "app/assistant/saved_zone_tools.h"
#include "app/assistant/spot_tools.h"
#include "app/assistant/tool_arguments.h"
#include "app/assistant/tool_catalogue.h"
#include "app/assistant/vessel_tools.h"
#include "app/assistant/zone_conditions.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

struct FailureText {
  std::string_view tool;
  LocalizedTexts text;
};

// Used for a name without a row below, such as a tool the model made up.
constexpr LocalizedTexts kAnyStep{"Không thực hiện được bước này", "This step could not be done", "ทำขั้นตอนนี้ไม่ได้"};

// The size is set by hand: a sixteenth row does not compile until it is raised, and raising it
// without adding a row leaves an empty tool name, which would match a call that has no name.
constexpr std::array<FailureText, 15> kFailureTexts = {{
    {"get_own_vessel_position",
     {"Không lấy được vị trí tàu mình", "Could not get the own-vessel position", "ดูตำแหน่งเรือของเราไม่ได้"}},
    {"list_nearby_vessels", {"Không tìm được tàu quanh đây", "Could not find nearby vessels", "ค้นหาเรือใกล้เคียงไม่ได้"}},
    {"get_fishing_conditions",
     {"Không tra được điều kiện ngư trường", "Could not check fishing conditions", "ตรวจสภาพแหล่งประมงไม่ได้"}},
    {"get_zone_conditions", {"Không đọc được dữ liệu vùng", "Could not read the zone data", "อ่านข้อมูลเขตไม่ได้"}},
    {"list_fishing_zones",
     {"Không đọc được danh sách vùng", "Could not read the saved zones", "อ่านรายการเขตที่บันทึกไว้ไม่ได้"}},
    {"get_fishing_closures",
     {"Không tra được vùng cấm khai thác", "Could not check fishing closures", "ตรวจเขตห้ามทำประมงไม่ได้"}},
    {"app_guide", {"Không đọc được sách hướng dẫn", "Could not read the user guide", "อ่านคู่มือไม่ได้"}},
    {"save_fishing_spot", {"Không lưu được ngư trường", "Could not save the fishing ground", "บันทึกแหล่งประมงไม่ได้"}},
    {"update_fishing_spot",
     {"Không cập nhật được ngư trường", "Could not update the fishing ground", "อัปเดตแหล่งประมงไม่ได้"}},
    {"delete_fishing_spot", {"Không xóa được ngư trường", "Could not delete the fishing ground", "ลบแหล่งประมงไม่ได้"}},
    {"list_fishing_spots",
     {"Không đọc được sổ ngư trường", "Could not read the fishing grounds", "อ่านรายการแหล่งประมงไม่ได้"}},
    {"show_chart", {"Không vẽ được biểu đồ", "Could not draw the chart", "สร้างกราฟไม่ได้"}},
    {"show_map", {"Không vẽ được bản đồ", "Could not draw the map", "สร้างแผนที่ไม่ได้"}},
    {"show_on_map", {"Không đưa được bản đồ tới điểm", "Could not move the map", "เลื่อนแผนที่ไม่ได้"}},
    {"propose_map_view", {"Không tạo được đề xuất", "Could not make the suggestion", "สร้างข้อเสนอไม่ได้"}},
}};

constexpr LocalizedTexts kSecondProposal{"Mỗi câu trả lời chỉ có một đề xuất", "One suggestion per answer",
                                         "หนึ่งคำตอบมีข้อเสนอได้รายการเดียว"};

constexpr std::size_t kSummaryChars = 200;

// The second-proposal text is tried before the table, because propose_map_view has a row there too
// and its general text would win. The match needs the exact text of kOneProposalPerAnswer, so an
// executor has to fail with that constant and not with words of its own.
std::string fixed_failure_text(std::string_view name, std::string_view message, UiLanguage language) {
  if (name == "propose_map_view" && message == kOneProposalPerAnswer) return kSecondProposal.pick(language);
  for (const auto& row : kFailureTexts) {
    if (row.tool == name) return row.text.pick(language);
  }
  return kAnyStep.pick(language);
}

// Reads the bytes as unsigned: where char is signed, the bytes of a UTF-8 letter are negative and
// would never reach 0x80. "ế" is E1 BA BF and gives true, "no position" gives false.
bool has_non_ascii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return true;
  }
  return false;
}

// Missing, non-text and non-object input come out as an empty string, so a caller cannot tell them
// from an empty member.
std::string string_member(const Json& call, const char* key) {
  if (!call.is_object() || !call.contains(key) || !call[key].is_string()) return {};
  return call[key].get<std::string>();
}

}  // namespace

// Trims before cutting, so blanks at the front do not use up the limit: "  abc " with limit 2
// gives "ab".
std::optional<std::string> text_arg(const Json& arguments, std::string_view key, std::size_t limit) {
  if (!arguments.is_object()) return std::nullopt;
  auto member = arguments.find(key);
  if (member == arguments.end() || !member->is_string()) return std::nullopt;
  // A view into the string that `arguments` owns. A view of a copied temporary would dangle on the
  // next line, hence get_ref.
  const std::string_view trimmed = trim_white_space(member->get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  std::string out;
  push_first_chars(out, trimmed, limit);
  // A limit of 0 leaves nothing even of a text that is not blank; the caller then gets none, never
  // an empty string.
  if (out.empty()) return std::nullopt;
  return out;
}

// NaN is refused along with infinity because it compares false with any bound, so a range check
// such as value < 0 || value > 200 would let it through.
std::optional<double> number_arg(const Json& arguments, std::string_view key) {
  if (!arguments.is_object()) return std::nullopt;
  auto member = arguments.find(key);
  if (member == arguments.end() || !member->is_number()) return std::nullopt;
  const double value = member->get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

ToolResult ToolTable::run(const ToolCallContext& context, std::string_view name, const Json& arguments) {
  auto executor = executors_.find(name);
  if (executor == executors_.end()) return fail("unknown tool " + std::string(name));
  return executor->second(context, arguments);
}

// Each key must be spelled as in kToolNames and in the definitions sent to the model; a catalogue
// name without a row here ends as "unknown tool" in ToolTable::run.
ToolTable built_tool_table() {
  return ToolTable({
      {"show_chart", run_show_chart},
      {"show_map", run_show_map},
      {"show_on_map", run_show_on_map},
      {"propose_map_view", propose_map_view_executor(local_date_today)},
      {"get_own_vessel_position", get_own_vessel_position},
      {"list_nearby_vessels", list_nearby_vessels},
      {"list_fishing_zones", list_fishing_zones},
      {"app_guide", app_guide},
      {"save_fishing_spot", save_fishing_spot},
      {"update_fishing_spot", update_fishing_spot},
      {"delete_fishing_spot", delete_fishing_spot},
      {"list_fishing_spots", list_fishing_spots},
      {"get_fishing_conditions", run_fishing_conditions_tool},
      {"get_zone_conditions", run_zone_conditions_tool},
      {"get_fishing_closures", run_fishing_closures_tool},
  });
}

// Card tools and blank messages get the fixed text in any language. Another catalogue tool's own
// message is shown when the page is English or the message holds a non-ASCII byte, taken as a sign
// that it is already in the user's language. In Vietnamese, "no position" from list_nearby_vessels
// therefore becomes "Không tìm được tàu quanh đây".
std::string tool_failure_summary(std::string_view name, std::string_view message, UiLanguage language) {
  const bool card_tool = name == "show_chart" || name == "show_map" || name == "propose_map_view";
  if (card_tool || trim_white_space(message).empty()) return fixed_failure_text(name, message, language);
  if (is_catalogue_tool(name) && (language == UiLanguage::en || has_non_ascii(message))) {
    return collapse_whitespace(message, kSummaryChars);
  }
  return fixed_failure_text(name, message, language);
}

ToolCallOutcome handle_tool_call(const ToolCallContext& context, ToolDispatcher& dispatcher, const Json& call) {
  // Returns before any part or event is made, so a refused call leaves no step that would need
  // closing.
  if (const auto reason = call_not_run_reason(call)) {
    return {not_run_output_item(shortened_id(string_member(call, "call_id"), kMaxCallIdBytes), *reason), false};
  }
  const Json arguments = call_arguments(call);
  const std::string name = string_member(call, "name");
  const std::string call_id = string_member(call, "call_id");

  // The executor reads the arguments whole; the answer keeps, and the page gets, a copy
  // of a few KiB at most, and nothing more once the answer holds all it may keep.
  Json shown = shortened_arguments(arguments, std::min(kShownArgumentBytes, context.parts.room()));
  stamp_thinking_ms(context.parts);
  // Has to come before the emit, which moves `shown` away.
  push_tool_part(context.parts, call_id, name, shown);
  context.events.emit(assistant_event::ToolStart{call_id, name, std::move(shown)});

  // Only catalogue names reach an executor; anything else is unknown whatever the table holds.
  ToolResult result =
      is_catalogue_tool(name) ? dispatcher.run(context, name, arguments) : ToolResult(fail("unknown tool " + name));
  std::string output;
  std::string summary;
  const bool ok = result.ok();
  if (ok) {
    output = to_json_text(result->output);
    summary = std::move(result->summary);
  } else {
    // The model gets the message itself, for example {"error":"unknown tool x"}, whatever wording
    // the page shows.
    output = to_json_text(Json{{"error", result.error()}});
    summary = tool_failure_summary(name, result.error(), context.language);
  }
  close_tool_part(context.parts, call_id, ok, summary);
  context.events.emit(assistant_event::ToolEnd{call_id, name, ok, summary});
  return {{{"type", "function_call_output"}, {"call_id", call_id}, {"output", std::move(output)}}, ok};
}

// Has the same {"error": ...} shape as a failed run, so the model reads both in the same way.
Json not_run_output_item(std::string call_id, std::string_view reason) {
  return {{"type", "function_call_output"},
          {"call_id", std::move(call_id)},
          {"output", to_json_text(Json{{"error", std::string(reason)}})}};
}

}  // namespace pelora
