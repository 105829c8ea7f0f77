// The checks every spot passes before it is stored, by the page's form or by the
// assistant. Their texts are Vietnamese only: the page translates the ones it knows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.h"

namespace pelora {

inline constexpr std::size_t kSpotNameChars = 80;
inline constexpr std::size_t kSpotNoteChars = 1000;
inline constexpr std::size_t kSpotSpeciesCount = 12;
inline constexpr std::size_t kSpotSpeciesChars = 80;
inline constexpr double kSpotMaxDepthM = 12000;

// Trimmed and cut to 80 characters; blank or absent: "Ngư trường cần có tên".
Result<std::string> check_spot_name(const std::optional<std::string>& name);

// Finite, |lat| <= 90 and |lon| <= 180, else "Tọa độ không hợp lệ: <lat>, <lon>".
Result<std::pair<double, double>> check_spot_position(double lat, double lon);

// Trimmed and cut to 1000 characters; blank or absent gives none.
std::optional<std::string> clean_spot_note(const std::optional<std::string>& note);

// Each entry trimmed and cut to 80 characters; blanks and repeats dropped (a repeat
// differs at most in the case of ASCII letters: "cá" repeats "Cá", "CÁ" does not); at
// most the first 12 kept, in their own spelling.
std::vector<std::string> clean_species_list(const std::vector<std::string>& species);

// None passes; otherwise finite and 0..12000, else "Độ sâu không hợp lệ: <depth>".
Result<std::optional<double>> check_spot_depth(std::optional<double> depth);

// None passes; otherwise 1..5, else "Đánh giá phải từ 1 đến 5".
Result<std::optional<std::uint8_t>> check_spot_rating(std::optional<std::uint8_t> rating);

// "ai" or "own_vessel" exactly (after trimming), anything else "manual".
std::string spot_source_or_manual(const std::optional<std::string>& source);

}  // namespace pelora
