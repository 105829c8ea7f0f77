// ais-links.json on disk: read once at start-up, written whole by every save.
//
// A save never leaves a half-written file: the text goes to ais-links.json.tmp, which is
// flushed, renamed over the file, and the folder flushed. A file that could not be read
// at start-up holds the user's own sources; before the first save replaces it, it is
// copied aside to ais-links.json.bad (or .bad.2, .bad.3… when an earlier copy exists),
// so that no hand-edited source is lost silently. Only a regular file is ever opened: a
// link, pipe or device at that name is damaged, and is moved aside by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/links/links_config.h"

namespace pelora {

struct LoadedLinksConfig {
  LinksConfig config;
  // The file exists but gave the defaults: keep it aside before it is overwritten.
  bool unreadable = false;
};

// Larger than this, the file is treated as damaged without being read further.
inline constexpr std::size_t kMaxLinksConfigBytes = 1024 * 1024;

// Never fails: a missing file gives the defaults silently; any other problem gives the
// defaults and one line "AIS links: <message>" through `report` (standard error). A file
// over the size cap, nested deeper than JSON from outside may be, or not a regular file
// (a link is not followed; a pipe is not waited on) counts as damaged.
LoadedLinksConfig load_links_config(const std::filesystem::path& file,
                                    const std::function<void(std::string_view line)>& report);

// "ais-links.json" → "ais-links.json.tmp"
std::filesystem::path links_config_temp_path(const std::filesystem::path& file);

// A regular file up to this size is copied aside; anything larger is moved aside.
inline constexpr std::uint64_t kMaxKeptCopyBytes = 16u * 1024 * 1024;

// Keeps the file under the first free name of <file>.bad, <file>.bad.2, …: a regular
// file up to kMaxKeptCopyBytes as a copy, anything else (a larger file, a link, a pipe,
// a device) and a file that cannot be read or copied renamed. The name used, or none
// when there was nothing to keep. Never replaces an existing copy, also where the file
// system has no rename that refuses to replace.
Result<std::optional<std::filesystem::path>> keep_links_config_aside(const std::filesystem::path& file);

// Creates the folder (failure: the system's text alone), then writes, flushes and renames
// the temporary file (made afresh, owner-only) (failure: "Không lưu được cấu hình: <system text>", the temporary
// file left as it is).
Status write_links_config_file(const std::filesystem::path& file, std::string_view text);

}  // namespace pelora
