// Installing a verified update package and starting the installed application again.
//
// Both sit behind small interfaces: the update command calls them only after the
// package's signature has been verified, and tests put recorders in their place.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/result.h"

namespace pelora::platform {

class PackageInstaller {
 public:
  virtual ~PackageInstaller() = default;
  // Installs the package file; blocks until the installer has finished. A failure
  // carries the installer's own description.
  virtual Status install(const std::filesystem::path& package) = 0;
};

// The program and arguments that install `package` (an absolute path to a .deb): apt-get
// itself when already root, else through pkexec, which asks for an administrator's
// password. apt-get resolves the package's dependencies and refuses a downgrade.
std::vector<std::string> apt_install_command(const std::filesystem::path& package, bool running_as_root);

// Runs apt_install_command as an argument vector, never through a shell, with no
// standard input; its error output becomes the failure text.
class AptPackageInstaller final : public PackageInstaller {
 public:
  Status install(const std::filesystem::path& package) override;
};

class AppRestarter {
 public:
  virtual ~AppRestarter() = default;
  // Starts the application anew and has this process end. In the application it
  // returns only on a failure to start the new one; this process then keeps running.
  virtual Status restart() = 0;
};

// Starts `executable` (the installed path: this process's own file was just replaced)
// in a session of its own, detached from this process, then asks this process to exit.
class InstalledAppRestarter final : public AppRestarter {
 public:
  explicit InstalledAppRestarter(std::filesystem::path executable) : executable_(std::move(executable)) {}
  Status restart() override;

 private:
  std::filesystem::path executable_;
};

}  // namespace pelora::platform
