#include "platform/update_package.h"

#include <sys/wait.h>

#include "platform/package_installer.h"

namespace pelora::platform {

namespace {

// By its full path: the helper runs as root with whatever PATH pkexec leaves.
constexpr const char* kPackageReader = "/usr/bin/dpkg-deb";

}  // namespace

Result<PackageIdentity> read_package_identity(const std::filesystem::path& package) {
  // "--" keeps a path that starts with "-" a path.
  auto run = run_program({kPackageReader, "--show", "--showformat=${Package}\\n${Version}\\n", "--", package.string()},
                         {}, ProgramOutput::keep);
  if (!run || !WIFEXITED(run->wait_status) || WEXITSTATUS(run->wait_status) != 0) {
    return fail(std::string(kPackageUnreadable));
  }
  auto identity = parse_package_identity(run->output);
  if (!identity) return fail(std::string(kPackageUnreadable));
  return std::move(*identity);
}

Status check_update_package(const std::filesystem::path& package, std::string_view advertised_version,
                            std::string_view installed_version) {
  auto identity = read_package_identity(package);
  if (!identity) return fail(std::move(identity).error());
  return check_package_identity(*identity, advertised_version, installed_version);
}

}  // namespace pelora::platform
