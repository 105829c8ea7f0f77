// pelora-install-update <package.deb> <signature> <version>: installs an update package
// of Solvane Pelora as root (the application runs it through pkexec). <signature> is
// base64 of the package's minisign signature file, <version> the release it was
// advertised as. Only a package signed with the key built into this program, named as
// this application and of that version, newer than this program's own, is installed; see
// verified_install.h. On a failure the last line on standard error says why, and the
// status is 1 (2 for a wrong call).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/update_helper/verified_install.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: pelora-install-update <package.deb> <signature> <version>\n", stderr);
    return 2;
  }
  if (::geteuid() != 0) {
    std::fputs("pelora-install-update must run as root\n", stderr);
    return 2;
  }
  pelora::platform::VerifiedInstallSettings settings;
  settings.private_root = PELORA_UPDATE_HELPER_FOLDER;
  settings.public_key = PELORA_UPDATER_PUBKEY;
  settings.installed_version = PELORA_VERSION;
  settings.installer = {"/usr/bin/apt-get", "install", "-y"};
  const auto installed = pelora::platform::install_verified_copy(settings, argv[1], argv[2], argv[3]);
  if (installed.ok()) return 0;
  const std::string line = installed.error() + "\n";
  std::fputs(line.c_str(), stderr);
  return 1;
}
