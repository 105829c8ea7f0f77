// Looking up the published release: the update address, the release document and the
// newer-only rule.
//
// The update service answers GET <base>/api/desktop/updates/<target>/<arch>/<version>
// ?bundle_type=<bundle>&channel=<channel> with 204 (nothing for this version) or 200 and
// a release document:
//
//   {"version": "0.5.0", "notes": "…", "pub_date": "2026-12-01T08:00:00Z",
//    "force_update": false,
//    "platforms": {"linux-x86_64-deb": {"url": "https://…/solvane-pelora_0.5.0_amd64.deb",
//                                       "signature": "<base64 of the .minisig file>"}}}
//
// The package for this program is the entry of "platforms" under the platform key
// "<target>-<arch>-<bundle>" (for example "linux-x86_64-deb"), else "<target>-<arch>",
// else the document's top-level "url" and "signature". Only a version above the running
// one (semantic-version order, pre-releases below their release) is an update.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/update/updater.h"
#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

// What a check found, kept in UpdateState for the install.
struct PendingUpdate {
  std::string current_version;
  std::string version;
  std::optional<std::string> notes;  // as the document holds them
  Json document;                     // the whole release document
  std::string url;                   // the package
  std::string signature;             // base64 of the package's minisign signature file
};

inline constexpr std::string_view kInvalidReleaseDocument = "Could not fetch a valid release JSON from the remote";

// base + "/api/desktop/updates/{{target}}/{{arch}}/{{current_version}}?bundle_type={{bundle_type}}&channel=" + channel
std::string update_address_template(std::string_view base_address, std::string_view channel);

// Parses the template as a URL ("Địa chỉ cập nhật không hợp lệ: " and the parser's text
// when it is none) and fills the placeholders, written plain or percent-encoded.
Result<std::string> update_address(const UpdaterSettings& settings);

// The platform keys looked up in "platforms", most specific first.
std::string platform_key(const UpdaterSettings& settings, bool with_bundle);

// Judges a release document: none when it offers nothing newer than the running version.
Result<std::optional<PendingUpdate>> read_release_document(const Json& document, const UpdaterSettings& settings);

// Requests the release information (Accept "application/json", within the check limit)
// and judges it. Failures carry the HTTP client's text or kInvalidReleaseDocument.
Result<std::optional<PendingUpdate>> check_for_update(const UpdaterSettings& settings);

}  // namespace pelora
