/*
 * Checks and tidies the single fields of a spot; each function stands alone and touches no shared
 * state. Name, position, depth and rating can be refused with a text for the user, while note,
 * species and source are brought into an acceptable form without failing. Texts are trimmed before
 * they are cut, so leading blanks do not use up the character limit.
 */
#include "core/spots/spot_validation.h"

#include <algorithm>
#include <cmath>

#include "core/base/number_text.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

std::string first_chars(std::string_view text, std::size_t count) {
  std::string out;
  push_first_chars(out, text, count);
  return out;
}

// Changes A to Z only and leaves the bytes of multi-byte UTF-8 characters alone, whatever the
// locale.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Given both ends of both ranges, std::equal returns false for different lengths instead of
// reading past the shorter text.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace

Result<std::string> check_spot_name(const std::optional<std::string>& name) {
  const std::string_view trimmed = name ? trim_white_space(*name) : std::string_view();
  if (trimmed.empty()) return fail("Ngư trường cần có tên");
  return first_chars(trimmed, kSpotNameChars);
}

Result<std::pair<double, double>> check_spot_position(double lat, double lon) {
  // Both limits are included: 90 and -180 pass. One bad value refuses the pair, and the text shows
  // both: 91 and 10 give "91, 10" at its end.
  if (std::isfinite(lat) && std::abs(lat) <= 90 && std::isfinite(lon) && std::abs(lon) <= 180) {
    return std::pair{lat, lon};
  }
  return fail("Tọa độ không hợp lệ: " + shortest_decimal(lat) + ", " + shortest_decimal(lon));
}

std::optional<std::string> clean_spot_note(const std::optional<std::string>& note) {
  if (!note) return std::nullopt;
  const std::string_view trimmed = trim_white_space(*note);
  if (trimmed.empty()) return std::nullopt;
  return first_chars(trimmed, kSpotNoteChars);
}

std::vector<std::string> clean_species_list(const std::vector<std::string>& species) {
  std::vector<std::string> kept;
  for (const std::string& entry : species) {
    // Counts kept entries, not entries read, so blanks and repeats do not use up the 12 places.
    if (kept.size() == kSpotSpeciesCount) break;
    std::string cleaned = first_chars(trim_white_space(entry), kSpotSpeciesChars);
    if (cleaned.empty()) continue;
    // Compares the cut texts: two entries that differ only after their 80th character count as
    // repeats, and the first one stays.
    const bool repeat = std::any_of(kept.begin(), kept.end(),
                                    [&](const std::string& k) { return equal_ignoring_ascii_case(k, cleaned); });
    if (!repeat) kept.push_back(std::move(cleaned));
  }
  return kept;
}

Result<std::optional<double>> check_spot_depth(std::optional<double> depth) {
  if (!depth) return depth;
  if (std::isfinite(*depth) && *depth >= 0 && *depth <= kSpotMaxDepthM) return depth;
  return fail("Độ sâu không hợp lệ: " + shortest_decimal(*depth));
}

Result<std::optional<std::uint8_t>> check_spot_rating(std::optional<std::uint8_t> rating) {
  // Zero is refused, not taken as "no rating"; only an absent value means that.
  if (!rating || (*rating >= 1 && *rating <= 5)) return rating;
  return fail("Đánh giá phải từ 1 đến 5");
}

std::string spot_source_or_manual(const std::optional<std::string>& source) {
  const std::string_view trimmed = source ? trim_white_space(*source) : std::string_view();
  // Case matters here: " ai " is accepted as "ai", but "AI" becomes "manual".
  if (trimmed == "ai" || trimmed == "own_vessel") return std::string(trimmed);
  return "manual";
}

}  // namespace pelora
