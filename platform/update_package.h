// Reading an update package's own name and version with dpkg-deb, and judging them
// (core/update/package_identity.h). Both the application, before it asks for the
// administrator's password, and the update helper, on its own verified copy, run this on
// a package whose signature has already been verified: dpkg-deb only ever reads bytes
// the maker signed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/update/package_identity.h"

namespace pelora::platform {

// The control file's Package and Version fields; kPackageUnreadable for anything that
// is no Debian package.
Result<PackageIdentity> read_package_identity(const std::filesystem::path& package);

// Reads and judges the package as check_package_identity does.
Status check_update_package(const std::filesystem::path& package, std::string_view advertised_version,
                            std::string_view installed_version);

}  // namespace pelora::platform
