// Debian packages made at test time by dpkg-deb, with the control fields the updater
// reads, around a payload of the test's choosing.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/tests/minisign_keys.h"

namespace pelora::testing {

// The bytes of a package named `name` of `version` holding `payload`, built in `folder`.
inline std::string make_deb(const std::filesystem::path& folder, std::string_view name, std::string_view version,
                            std::string_view payload) {
  static int made = 0;
  const std::filesystem::path stage = folder / ("deb-stage-" + std::to_string(++made));
  std::filesystem::create_directories(stage / "DEBIAN");
  std::filesystem::create_directories(stage / "usr/share/solvane-pelora");
  write_file_bytes(stage / "DEBIAN/control", "Package: " + std::string(name) + "\nVersion: " + std::string(version) +
                                                 "\nArchitecture: all\nMaintainer: Solvane <support@solvane.example>\n"
                                                 "Description: update package of a test\n");
  write_file_bytes(stage / "usr/share/solvane-pelora/payload", payload);
  const std::filesystem::path deb = stage.string() + ".deb";
  if (!run_program({"dpkg-deb", "--root-owner-group", "-Zgzip", "--build", stage.string(), deb.string()})) {
    throw std::runtime_error("dpkg-deb could not build " + deb.string());
  }
  std::filesystem::remove_all(stage);
  return read_file_text(deb);
}

}  // namespace pelora::testing
