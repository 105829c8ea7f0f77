// Small models of how common servers tidy a request path before they route it, for
// judging the proxies' rules from outside. Each is a few lines of its own and shares
// nothing with the proxies' reader (app/proxy/server_path.h): a rule and a judge built
// on one reading would miss the same spellings. Bytes in, bytes out; no validation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelora::server_models {

inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline std::string decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

inline std::vector<std::string> split(std::string_view path, char separator = '/') {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = path.find(separator, start)) != std::string_view::npos; start = at + 1) {
    parts.emplace_back(path.substr(start, at - start));
  }
  parts.emplace_back(path.substr(start));
  return parts;
}

// Segments joined back, "." dropped and ".." taking the one before it (never above the
// root), empty segments kept unless `merge` (which "//" becomes "/").
inline std::string resolved(const std::vector<std::string>& segments, bool merge) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::string& segment = segments[i];
    if (i == 0 && segment.empty()) continue;  // before the leading "/"
    if (segment == ".") continue;
    if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    if (segment.empty() && merge) continue;
    kept.push_back(segment);
  }
  std::string out;
  for (const auto& segment : kept) out += "/" + segment;
  return out.empty() ? "/" : out;
}

// A servlet container: ";" parameters cut from every segment as written, then decoded
// once, "//" merged and dot segments resolved.
inline std::string servlet(std::string_view path) {
  const std::vector<std::string> segments = split(path);
  std::string named;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) named += '/';
    named += segments[i].substr(0, segments[i].find(';'));
  }
  return resolved(split(decode(named)), true);
}

// A front server that decodes and resolves, before an application that decodes again
// and resolves once more.
inline std::string double_decoding(std::string_view path) {
  return resolved(split(decode(resolved(split(decode(path)), false))), false);
}

// A server that trims spaces and tabs around each decoded segment before resolving.
inline std::string trimming(std::string_view path) {
  std::vector<std::string> segments;
  for (const std::string& segment : split(decode(path))) {
    const std::size_t first = segment.find_first_not_of(" \t");
    segments.push_back(first == std::string::npos ? ""
                                                  : segment.substr(first, segment.find_last_not_of(" \t") - first + 1));
  }
  return resolved(segments, false);
}

// A server that decodes, reads "\" as "/" and merges runs of slashes before resolving.
inline std::string slash_merging(std::string_view path) {
  std::string decoded = decode(path);
  for (char& c : decoded) c = c == '\\' ? '/' : c;
  return resolved(split(decoded), true);
}

// A server in C that drops the NUL bytes a decoding leaves, then resolves.
inline std::string nul_dropping(std::string_view path) {
  std::string decoded = decode(path);
  std::erase(decoded, '\0');
  return resolved(split(decoded), false);
}

// Java's String.trim(): every byte up to the space, controls included, from both ends.
inline std::string java_trimmed(std::string_view segment) {
  std::size_t first = 0;
  std::size_t last = segment.size();
  while (first < last && static_cast<unsigned char>(segment[first]) <= 0x20) ++first;
  while (last > first && static_cast<unsigned char>(segment[last - 1]) <= 0x20) --last;
  return std::string(segment.substr(first, last - first));
}

// A Java server that decodes once and trims each segment with String.trim() before
// resolving.
inline std::string string_trim(std::string_view path) {
  std::vector<std::string> segments;
  for (const std::string& segment : split(decode(path))) segments.push_back(java_trimmed(segment));
  return resolved(segments, false);
}

// The same server reading the path as a form field: "+" is a space before escapes are
// decoded.
inline std::string form_decoding(std::string_view path) {
  std::string spaced(path);
  for (char& c : spaced) c = c == '+' ? ' ' : c;
  return string_trim(spaced);
}

// A chain of servers that decodes until nothing changes, then resolves.
inline std::string fixed_point_decoding(std::string_view path) {
  std::string text(path);
  for (std::string next = decode(text); next != text; next = decode(text)) text = std::move(next);
  return resolved(split(text), false);
}

// What a trim that knows Unicode takes from around a segment besides the ASCII blanks:
// the no-break and ideographic spaces, the byte-order mark, the zero-width space and
// joiners, the word joiner.
inline constexpr std::string_view kUnicodeBlanks[] = {
    " ",
    "\t",
    "\xC2\xA0",
    "\xE3\x80\x80",
    "\xEF\xBB\xBF",
    "\xE2\x80\x8B",
    "\xE2\x80\x8C",
    "\xE2\x80\x8D",
    "\xE2\x81\xA0",
};

inline std::string unicode_trimmed(std::string segment) {
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::string_view blank : kUnicodeBlanks) {
      if (segment.starts_with(blank)) {
        segment.erase(0, blank.size());
        trimmed = true;
      }
      if (segment.ends_with(blank)) {
        segment.erase(segment.size() - blank.size());
        trimmed = true;
      }
    }
  }
  return segment;
}

// A server that decodes once and trims each segment of Unicode blanks before resolving.
inline std::string unicode_trimming(std::string_view path) {
  std::vector<std::string> segments;
  for (std::string& segment : split(decode(path))) segments.push_back(unicode_trimmed(std::move(segment)));
  return resolved(segments, false);
}

struct Reading {
  const char* model;
  std::string path;
};

inline std::vector<Reading> readings(std::string_view path) {
  return {{"servlet", servlet(path)},
          {"double decoding", double_decoding(path)},
          {"trimming", trimming(path)},
          {"slash merging", slash_merging(path)},
          {"NUL dropping", nul_dropping(path)},
          {"String.trim", string_trim(path)},
          {"form decoding", form_decoding(path)},
          {"fixed-point decoding", fixed_point_decoding(path)},
          {"Unicode trimming", unicode_trimming(path)}};
}

inline std::string ascii_lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// The reading `model` makes of `path`; empty when no model has that name.
inline std::string reading_of(std::string_view model, std::string_view path) {
  for (auto& reading : readings(path)) {
    if (reading.model == model) return std::move(reading.path);
  }
  return {};
}

// One spelling of each kind of character some server trims around a segment: "+" and
// its escape, every C0 control but NUL, DEL, a C1 control, and white-space and
// invisible characters, escaped and raw.
inline std::vector<std::string> trimmed_spellings() {
  std::vector<std::string> spellings{"+", "%2B", "%20", "%7F"};
  for (int byte = 0x01; byte < 0x20; ++byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    spellings.push_back({'%', kHex[byte / 16], kHex[byte % 16]});
  }
  for (const char* utf8 : {"%C2%85", "%C2%A0", "%C2%AD", "%E1%A0%8E", "%E2%80%8B", "%E2%80%8C", "%E2%80%8D",
                           "%E2%80%8E", "%E2%80%AE", "%E2%81%A0", "%E3%80%80", "%EF%BB%BF", "%EF%BE%A0", "%F3%A0%80%81",
                           "\xEF\xBB\xBF", "\xE2\x80\x8B", "\xE2\x81\xA0"}) {
    spellings.emplace_back(utf8);
  }
  return spellings;
}

// The administrator sign-in, in any letter case, at any depth.
inline bool is_admin_sign_in(std::string_view reading) {
  return ascii_lowered(reading).find("/auth/admin/login") != std::string::npos;
}

// The model that reads `path` as the administrator sign-in, or nullptr.
inline const char* model_reading_admin_sign_in(std::string_view path) {
  for (const auto& reading : readings(path)) {
    if (is_admin_sign_in(reading.path)) return reading.model;
  }
  return nullptr;
}

}  // namespace pelora::server_models
