/*
 * Parses semantic versions and orders them. The parser peels the text from the back, first the
 * build part, then the pre-release, and reads what is left as three numbers. The comparison relies
 * on the parser's rules, such as no leading zeros in numeric pre-release identifiers, and leaves
 * build metadata out of the order.
 */
#include "core/update/semantic_version.h"

#include <algorithm>
#include <charconv>

namespace pelora {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }

// True for an empty text as well, so callers must rule that out themselves.
bool all_digits(std::string_view text) {
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// A numeric part: digits only, no leading zero unless it is "0", fits 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  if (text.empty() || !all_digits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports a value above 64 bits as an error instead of wrapping it.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits on '.'; every piece must be a non-empty run of [0-9A-Za-z-].
std::optional<std::vector<std::string>> parse_identifiers(std::string_view text, bool numbers_without_leading_zero) {
  std::vector<std::string> identifiers;
  for (;;) {
    const std::size_t dot = text.find('.');
    const std::string_view piece = text.substr(0, dot);
    // Catches an empty text, a doubled dot and a dot at either end: "rc." yields "rc" and then an
    // empty piece.
    if (piece.empty()) return std::nullopt;
    for (char c : piece) {
      if (!is_identifier_char(c)) return std::nullopt;
    }
    if (numbers_without_leading_zero && all_digits(piece) && piece.size() > 1 && piece.front() == '0') {
      return std::nullopt;
    }
    identifiers.emplace_back(piece);
    if (dot == std::string_view::npos) return identifiers;
    text.remove_prefix(dot + 1);
  }
}

// Numeric identifiers compare as numbers and below alphanumeric ones, which compare in
// ASCII order.
std::strong_ordering compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_number = all_digits(a);
  const bool b_number = all_digits(b);
  if (a_number && b_number) {
    // Comparing lengths first puts 9 below 10 and also works for numbers too long for 64 bits;
    // equal lengths then compare digit by digit.
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros: longer is larger
    return a.compare(b) <=> 0;
  }
  if (a_number != b_number) return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  // The build part goes first because it may contain "-": in "1.2.3+a-b" the dash would otherwise
  // start a pre-release.
  if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    if (!parse_identifiers(text.substr(plus + 1), false)) return std::nullopt;
    version.build = std::string(text.substr(plus + 1));
    text = text.substr(0, plus);
  }
  // Only the first dash separates, so "1.0.0-rc-1" has the single identifier "rc-1".
  if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    auto pre = parse_identifiers(text.substr(dash + 1), true);
    if (!pre) return std::nullopt;
    version.pre_release = std::move(*pre);
    text = text.substr(0, dash);
  }
  std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t dot = text.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    const auto number = parse_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    *parts[i] = *number;
    text.remove_prefix(i < 2 ? dot + 1 : text.size());
  }
  return version;
}

std::strong_ordering compare_versions(const SemanticVersion& a, const SemanticVersion& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // A release ranks above every pre-release of the same numbers.
  if (a.pre_release.empty() != b.pre_release.empty()) {
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  const std::size_t shared = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < shared; ++i) {
    if (auto c = compare_identifiers(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  }
  // With all shared identifiers equal, the longer list ranks higher: 1.0.0-rc is below 1.0.0-rc.1.
  // Two releases have empty lists and come out equal.
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace pelora
