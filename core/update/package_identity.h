// What an update package says it is: the name and version in its own control file. The
// signature proves who made a package, not which release it is, so a package that
// verifies is still installed only when it is this application, exactly the version the
// release document advertised, and newer than what runs. Without that, whoever answers
// for the update service could offer any version number with any genuinely signed older
// package: apt-get would install nothing or refuse the downgrade, and a forced update
// would come back at every start.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace pelora {

// The name the Debian package of this application is built under.
inline constexpr std::string_view kApplicationPackageName = "solvane-pelora";

// The refusals, in the updater's own Vietnamese like its other texts; the page shows them
// in its language.
inline constexpr std::string_view kPackageUnreadable = "Không đọc được tên và phiên bản của gói cập nhật";
inline constexpr std::string_view kPackageOfAnotherApp = "Gói cập nhật không phải của Solvane Pelora";
inline constexpr std::string_view kPackageOtherVersion = "Phiên bản trong gói cập nhật khác phiên bản được công bố";
inline constexpr std::string_view kPackageNotNewer = "Gói cập nhật không mới hơn bản đang cài";

// What was downloaded in the package's place is not a package at all: a harbour's sign-in
// page or a filter's refusal answered with 200. Not the maker's word, so a failed
// download to be asked again, never a refused package.
inline constexpr std::string_view kDownloadNotAPackage = "Tệp tải về không phải gói cập nhật";

// How many bytes of a file `has_package_form` reads.
inline constexpr std::size_t kPackageFormBytes = 8 + 16;

// Whether `head`, a file's first kPackageFormBytes bytes (or all of a shorter file),
// begins as every Debian binary package does: an ar archive whose first member is
// "debian-binary" (ar writes the name padded with blanks, GNU ar ends it with "/").
bool has_package_form(std::string_view head);

struct PackageIdentity {
  std::string name;
  std::string version;
};

// The two lines "<Package>\n<Version>\n" that the package reader prints; none for
// anything else (a missing field, a third line, an empty value).
std::optional<PackageIdentity> parse_package_identity(std::string_view shown);

// Whether `package` may replace `installed_version` as the release that advertised
// `advertised_version`: the application's package name, the advertised version
// character for character, and a semantic version above the installed one.
Status check_package_identity(const PackageIdentity& package, std::string_view advertised_version,
                              std::string_view installed_version);

}  // namespace pelora
