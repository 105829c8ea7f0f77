// Semantic versions (semver.org 2.0.0) as release documents and the build write them,
// with their precedence: numbers first, then a release above any of its pre-releases,
// pre-releases compared identifier by identifier; build metadata never counts.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelora {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers; empty for a release
  std::string build;                     // after "+"; kept, never compared
};

// Strict form only: MAJOR.MINOR.PATCH[-PRE][+BUILD], no leading zeros in numbers, no
// "v" prefix, no surrounding space. None for anything else.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

// Precedence; versions that differ only in build metadata compare equal.
std::strong_ordering compare_versions(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace pelora
