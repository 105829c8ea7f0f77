/*
 * Decides whether a package may be installed as an update. One function splits the package
 * reader's output into name and version, another holds these against the advertised and installed
 * versions, and a third looks at a file's first bytes to tell a package from other content.
 */
#include "core/update/package_identity.h"

#include "core/update/semantic_version.h"

namespace pelora {

std::optional<PackageIdentity> parse_package_identity(std::string_view shown) {
  const std::size_t first = shown.find('\n');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = shown.find('\n', first + 1);
  // The second newline must be the last character: "app\n1.2.0\n" has it at 9 of 10 characters,
  // and a third line would leave more behind it.
  if (second == std::string_view::npos || second + 1 != shown.size()) return std::nullopt;
  PackageIdentity identity{std::string(shown.substr(0, first)),
                           std::string(shown.substr(first + 1, second - first - 1))};
  if (identity.name.empty() || identity.version.empty()) return std::nullopt;
  return identity;
}

Status check_package_identity(const PackageIdentity& package, std::string_view advertised_version,
                              std::string_view installed_version) {
  if (package.name != kApplicationPackageName) return fail(std::string(kPackageOfAnotherApp));
  if (package.version != advertised_version) return fail(std::string(kPackageOtherVersion));
  const auto offered = parse_semantic_version(package.version);
  const auto installed = parse_semantic_version(installed_version);
  // A version that orders against nothing is never taken for a newer one.
  if (!offered || !installed || compare_versions(*offered, *installed) <= 0) {
    return fail(std::string(kPackageNotNewer));
  }
  return {};
}

bool has_package_form(std::string_view head) {
  constexpr std::string_view kArchiveMagic = "!<arch>\n";
  constexpr std::string_view kFirstMember = "debian-binary";
  if (!head.starts_with(kArchiveMagic)) return false;
  const std::string_view name = head.substr(kArchiveMagic.size());
  if (name.size() < 16 || !name.starts_with(kFirstMember)) return false;
  const std::string_view padding = name.substr(kFirstMember.size(), 16 - kFirstMember.size());
  // The name field is 16 characters and the member name 13, so three remain: either three blanks
  // or "/" and two blanks.
  const std::size_t blanks = padding.starts_with('/') ? 1 : 0;
  return padding.find_first_not_of(' ', blanks) == std::string_view::npos;
}

}  // namespace pelora
