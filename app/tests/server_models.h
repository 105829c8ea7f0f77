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

struct Reading {
  const char* model;
  std::string path;
};

inline std::vector<Reading> readings(std::string_view path) {
  return {{"servlet", servlet(path)},
          {"double decoding", double_decoding(path)},
          {"trimming", trimming(path)},
          {"slash merging", slash_merging(path)},
          {"NUL dropping", nul_dropping(path)}};
}

inline std::string ascii_lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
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
