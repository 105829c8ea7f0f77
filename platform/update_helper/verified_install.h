// The privileged half of an update install, run as root through pkexec: the package the
// application downloaded and verified sits in the user's cache folder, where any program
// of that user could replace it before apt-get, running as root, reads it. So the
// helper takes its own copy into a folder only root can write, verifies that copy's
// signature against the key built into the helper, and installs exactly that copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace pelora::platform {

inline constexpr std::string_view kNoUpdateKey = "This build has no update key and installs no updates";
inline constexpr std::string_view kUnsafeCopyFolder = "The update helper's folder is not private to it";
inline constexpr std::string_view kNotAPackageFile = "The update package is not a regular file";
inline constexpr std::string_view kPackageTooLarge = "The update package is too large";

struct VerifiedInstallSettings {
  // Made 0700 when missing; refused unless it is a real folder of this process's user
  // that nobody else may write. Each install copies into a fresh folder inside it and
  // removes that folder afterwards, whatever the outcome.
  std::filesystem::path private_root;
  // Base64 of the minisign public-key file the package must be signed with.
  std::string public_key;
  // The version installed now (the helper comes in the same package as the
  // application): the package must be newer.
  std::string installed_version;
  // The installer program and its arguments; the copy's path is appended. In the helper:
  // apt-get install -y. Tests name a program of their own.
  std::vector<std::string> installer;
  std::string installer_name = "apt-get install";
  std::uint64_t max_package_bytes = std::uint64_t{1} << 30;
};

// Copies `package`, verifies the copy against `signature_base64` (base64 of its minisign
// signature file), checks that the copy is this application's package of exactly
// `version` and newer than the installed one, and hands the copy to the installer.
// Nothing is installed unless the copy passes all of it.
Status install_verified_copy(const VerifiedInstallSettings& settings, const std::filesystem::path& package,
                             std::string_view signature_base64, std::string_view version);

}  // namespace pelora::platform
