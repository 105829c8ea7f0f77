#include "app/assistant/tool_arguments.h"

#include <algorithm>

namespace pelora {
namespace {

// Room kept for the "…" that closes a shortened array or object.
constexpr std::size_t kMarkerBytes = 8;

const std::string* string_member(const Json& call, const char* key) {
  if (!call.is_object()) return nullptr;
  const auto found = call.find(key);
  if (found == call.end() || !found->is_string()) return nullptr;
  return &found->get_ref<const std::string&>();
}

// The first bytes of `text` that fit in `bytes`, never ending inside a UTF-8 sequence.
std::string_view leading_bytes(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Copies a value while `left` bytes of JSON text remain, counting quotes, colons and
// commas; escapes inside texts are not counted, so the result may be a little larger.
class Shortener {
 public:
  explicit Shortener(std::size_t budget) : left_(budget) {}

  Json copy(const Json& value) {
    if (value.is_object()) return copy_object(value);
    if (value.is_array()) return copy_array(value);
    if (value.is_string()) return copy_text(value.get_ref<const std::string&>());
    take(to_json_text(value).size());
    return value;
  }

 private:
  Json copy_object(const Json& object) {
    Json out = Json::object();
    take(2);
    for (auto member = object.begin(); member != object.end(); ++member) {
      const std::size_t key_bytes = member.key().size() + 4;
      if (left_ < key_bytes + kMarkerBytes) {
        out[std::string(kLeftOut)] = std::string(kLeftOut);
        break;
      }
      take(key_bytes);
      out[member.key()] = copy(member.value());
    }
    return out;
  }

  Json copy_array(const Json& array) {
    Json out = Json::array();
    take(2);
    for (const Json& element : array) {
      if (left_ < kMarkerBytes) {
        out.push_back(std::string(kLeftOut));
        break;
      }
      take(1);
      out.push_back(copy(element));
    }
    return out;
  }

  Json copy_text(const std::string& text) {
    if (text.size() + 2 <= left_) {
      take(text.size() + 2);
      return text;
    }
    std::string cut(leading_bytes(text, left_ > kMarkerBytes ? left_ - kMarkerBytes : 0));
    cut += kLeftOut;
    left_ = 0;
    return cut;
  }

  void take(std::size_t bytes) { left_ -= std::min(left_, bytes); }

  std::size_t left_;
};

}  // namespace

std::optional<std::string_view> call_not_run_reason(const Json& call) {
  if (const std::string* id = string_member(call, "call_id"); id != nullptr && id->size() > kMaxCallIdBytes) {
    return kCallIdTooLong;
  }
  if (const std::string* name = string_member(call, "name"); name != nullptr && name->size() > kMaxToolNameBytes) {
    return kToolNameTooLong;
  }
  const std::string* arguments = string_member(call, "arguments");
  if (arguments == nullptr) return std::nullopt;
  if (arguments->size() > kMaxArgumentBytes) return kArgumentsTooLong;
  if (!json_nesting_within(*arguments, kMaxArgumentDepth)) return kArgumentsTooDeep;
  return std::nullopt;
}

void drop_refused_arguments(Json& call) {
  const auto reason = call_not_run_reason(call);
  if (reason == kArgumentsTooLong || reason == kArgumentsTooDeep) call["arguments"] = "{}";
}

Json call_arguments(const Json& call) {
  const std::string* text = string_member(call, "arguments");
  if (text == nullptr) return Json::object();
  Json parsed = parse_json_text(*text, kMaxArgumentDepth);
  if (!parsed.is_object()) return Json::object();
  return parsed;
}

Json shortened_arguments(const Json& arguments, std::size_t budget) {
  if (to_json_text(arguments).size() <= budget) return arguments;
  return Shortener(budget).copy(arguments);
}

}  // namespace pelora
