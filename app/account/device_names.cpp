/*
 * Turns raw system facts into the name and system text this computer reports, and the backend's
 * list of signed-out devices into names to show. Both directions pass their text through the same
 * cleaning step, which yields nothing when no visible text is left, so the callers then try the
 * next source or use a fixed text. The computer's own facts are read once and kept for the run.
 */
#include "app/account/device_names.h"

#include <array>

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr std::string_view kDefaultName = "Pelora Desktop";
constexpr std::string_view kSystemName = "Linux";

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Splits at any of `separators`, keeping empty pieces.
std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Runs one step past the end so that the last piece is stored too; an empty text gives one empty
  // piece.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Needs a leading digit and then only digits and dots. Empty parts are dropped before counting:
// "10.0.22631.4169" gives "10.0.22631", "6..1" gives "6.1", and "6." has one part and gives none.
std::optional<std::string> version_token(std::string_view token) {
  if (token.empty() || !is_ascii_digit(token.front())) return std::nullopt;
  for (char c : token) {
    if (!is_ascii_digit(c) && c != '.') return std::nullopt;
  }
  std::vector<std::string_view> parts;
  for (std::string_view part : split(token, ".")) {
    if (!part.empty()) parts.push_back(part);
  }
  if (parts.size() < 2) return std::nullopt;
  std::string version;
  for (std::size_t i = 0; i < parts.size() && i < 3; ++i) {
    if (i > 0) version += '.';
    version += parts[i];
  }
  return version;
}

std::optional<std::string> name_text(const Json& element) {
  if (element.is_string()) return element.get<std::string>();
  // The first key that holds a string wins; one that holds null or a number is passed over.
  for (const char* key : {"device_name", "deviceName", "name"}) {
    if (!element.contains(key)) continue;
    const Json& value = element.at(key);
    if (value.is_string()) return value.get<std::string>();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> clean_device_text(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x20 || b == 0x7F) continue;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (b == 0xC2 && pos + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[pos + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        ++pos;
        continue;
      }
    }
    kept += text[pos];
  }
  std::string cut;
  push_first_chars(cut, trim_white_space(kept), 100);
  // The cut at 100 characters can fall right behind a space, so the end is trimmed a second time.
  const std::string_view result = trim_white_space_end(cut);
  if (result.empty()) return std::nullopt;
  return std::string(result);
}

std::optional<std::string> version_from_output(std::string_view output) {
  for (std::string_view token : split(trim_white_space(output), " \t\n\r\v\f[]")) {
    if (auto version = version_token(token)) return version;
  }
  return std::nullopt;
}

DeviceInfo device_info_from(const SystemFacts& facts) {
  DeviceInfo info{std::string(kDefaultName), std::string(kSystemName)};
  // A name that is absent, not valid UTF-8 or empty after cleaning leaves the turn to the next
  // one; if both fail, the default set above stays.
  for (const auto* candidate : {&facts.computer_name, &facts.host_name}) {
    if (!*candidate || !is_valid_utf8(**candidate)) continue;
    if (auto name = clean_device_text(**candidate)) {
      info.name = std::move(*name);
      break;
    }
  }
  std::optional<std::string> os;
  if (facts.os_pretty_name && is_valid_utf8(*facts.os_pretty_name)) os = clean_device_text(*facts.os_pretty_name);
  if (!os && facts.kernel_release) {
    // "6.1.0-18-amd64": the version is the part before the distribution's suffix.
    std::string release = *facts.kernel_release;
    for (char& c : release) {
      if (c == '-' || c == '+' || c == '_') c = ' ';
    }
    // The release is now "6.1.0 18 amd64", whose first fitting token gives "Linux 6.1.0". It needs
    // no UTF-8 check, as a version holds nothing but digits and dots.
    if (auto version = version_from_output(release)) os = clean_device_text(std::string(kSystemName) + " " + *version);
  }
  if (os) info.os = std::move(*os);
  return info;
}

const DeviceInfo& device_info() {
  static const DeviceInfo info = device_info_from(read_system_facts());  // once, even with concurrent callers
  return info;
}

std::vector<std::string> signed_out_device_names(const Json& answer, UiLanguage language) {
  std::vector<std::string> names;
  const Json* devices = nullptr;
  for (const char* pointer :
       {"/result/signed_out_devices", "/result/signedOutDevices", "/signed_out_devices", "/signedOutDevices"}) {
    const Json::json_pointer at(pointer);
    // The first path that leads to an array decides, even if that array is empty. The check comes
    // before at(), which throws on a missing path.
    if (answer.contains(at) && answer.at(at).is_array()) {
      devices = &answer.at(at);
      break;
    }
  }
  if (devices == nullptr) return names;
  for (const Json& element : *devices) {
    // Nulls, numbers and nested arrays are skipped, while an object without a usable name still
    // counts as a device and gets the placeholder.
    if (!element.is_string() && !element.is_object()) continue;
    std::optional<std::string> name;
    if (auto text = name_text(element)) name = clean_device_text(*text);
    names.push_back(name ? std::move(*name)
                         : LocalizedTexts{"Thiết bị không tên", "Unnamed device", "อุปกรณ์ไม่มีชื่อ"}.pick(language));
  }
  return names;
}

}  // namespace pelora
