#include "app/assistant/tool_arguments.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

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

// FNV-1a: only tells texts apart, nothing rests on it being hard to forge.
std::uint64_t text_hash(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Why the call's arguments are not read; none when they are a text within the bounds,
// or missing (a call without arguments runs with {}).
std::optional<std::string_view> arguments_not_run_reason(const Json& call) {
  if (!call.is_object()) return std::nullopt;
  const auto arguments = call.find("arguments");
  if (arguments == call.end() || arguments->is_null()) return std::nullopt;
  if (!arguments->is_string()) return kArgumentsNotText;
  const std::string& text = arguments->get_ref<const std::string&>();
  if (text.size() > kMaxArgumentBytes) return kArgumentsTooLong;
  if (!json_nesting_within(text, kMaxArgumentDepth)) return kArgumentsTooDeep;
  return std::nullopt;
}

// The longest status a gateway sends is "in_progress".
constexpr std::size_t kMaxStatusBytes = 32;

}  // namespace

std::optional<std::string_view> call_not_run_reason(const Json& call) {
  const std::string* id = string_member(call, "call_id");
  if (id == nullptr) return kCallIdNotText;
  if (id->size() > kMaxCallIdBytes) return kCallIdTooLong;
  if (const std::string* name = string_member(call, "name"); name != nullptr && name->size() > kMaxToolNameBytes) {
    return kToolNameTooLong;
  }
  return arguments_not_run_reason(call);
}

std::string shortened_id(std::string_view text, std::size_t bound) {
  if (text.size() <= bound) return std::string(text);
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(text_hash(text)));
  const std::size_t tail = kLeftOut.size() + 16;
  std::string out(leading_bytes(text, bound > tail ? bound - tail : 0));
  out += kLeftOut;
  out += hash;
  return out;
}

std::optional<std::string> TurnCallIds::carried(const Json& call) {
  const std::string* call_id = string_member(call, "call_id");
  const std::string* id = call_id != nullptr ? call_id : string_member(call, "id");
  if (id == nullptr) return std::nullopt;
  std::string carried = shortened_id(*id, kMaxCallIdBytes);
  if (carried.size() < id->size() || id != call_id) {
    // An id of our making (overlong ids alike up to their hash, or an item id standing in
    // for a call_id) equal to one already sent: the later one is numbered, and stays
    // within the bound.
    for (int n = 2; sent_.contains(carried); ++n) {
      const std::string suffix = "-" + std::to_string(n);
      carried = shortened_id(*id, kMaxCallIdBytes - suffix.size()) + suffix;
    }
  }
  sent_.insert(carried);
  return carried;
}

Json carried_call(const Json& call, std::string call_id, bool runs) {
  Json carried = {{"type", "function_call"}};
  if (const std::string* id = string_member(call, "id")) carried["id"] = shortened_id(*id, kMaxCallIdBytes);
  carried["call_id"] = std::move(call_id);
  if (const std::string* name = string_member(call, "name")) carried["name"] = shortened_id(*name, kMaxToolNameBytes);
  if (const auto arguments = call.is_object() ? call.find("arguments") : call.end();
      arguments != call.end() && !arguments->is_null()) {
    carried["arguments"] = !runs || arguments_not_run_reason(call) ? std::string("{}") : arguments->get<std::string>();
  }
  if (const std::string* status = string_member(call, "status");
      status != nullptr && status->size() <= kMaxStatusBytes) {
    carried["status"] = *status;
  }
  return carried;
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
