// Installing a verified update package and starting the installed application again.
//
// Both sit behind small interfaces: the update command calls them only after the
// package's signature has been verified, and tests put recorders in their place.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.h"

namespace pelora::platform {

class PackageInstaller {
 public:
  virtual ~PackageInstaller() = default;
  // Installs the package file, signed by `signature_base64` (base64 of its minisign
  // signature file), as the release of `version` it was advertised as; blocks until the
  // installer has finished. A failure carries the installer's own description.
  virtual Status install(const std::filesystem::path& package, std::string_view signature_base64,
                         std::string_view version) = 0;
};

// How a program run to its end finished.
struct ProgramRun {
  int wait_status = 0;
  // Its standard output, when it was asked for.
  std::string output;
  // The last line of its error output that says something (apt-get ends with its "E: …"
  // reason).
  std::string last_error_line;
};

enum class ProgramOutput { discard, keep };

// Runs `words` as an argument vector, never through a shell, with no standard input and
// its output discarded or kept, in this process's environment plus `extra_env`; waits
// for its end. Fails only when it could not be started.
Result<ProgramRun> run_program(const std::vector<std::string>& words,
                               const std::vector<std::pair<std::string, std::string>>& extra_env = {},
                               ProgramOutput output = ProgramOutput::discard);

// "<what> failed with status N: <its last error line>", or "… was ended by signal N".
std::string program_failure_text(std::string_view what, const ProgramRun& run);

// The command that hands `package` to the update helper: the helper itself when already
// root, else through pkexec, which asks for an administrator's password.
std::vector<std::string> helper_install_command(const std::filesystem::path& helper,
                                                const std::filesystem::path& package, std::string_view signature_base64,
                                                std::string_view version, bool running_as_root);

// Installs through the privileged helper (platform/update_helper/): it copies the
// package into a folder only root can write, verifies that copy against the key built
// into it and installs exactly those bytes, so nothing this user runs can swap the file
// between the check and apt-get. It also reads that copy's name and version again.
class HelperPackageInstaller final : public PackageInstaller {
 public:
  explicit HelperPackageInstaller(std::filesystem::path helper) : helper_(std::move(helper)) {}
  Status install(const std::filesystem::path& package, std::string_view signature_base64,
                 std::string_view version) override;

 private:
  std::filesystem::path helper_;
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
