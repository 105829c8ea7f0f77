// Opening one of the application's SQLite files: one connection for the whole run,
// shared by every thread through a mutex that reports its own "… lock poisoned" text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/guarded.h"
#include "core/db/sqlite.h"

namespace pelora::db {

using SharedConnection = std::shared_ptr<Guarded<Connection>>;

// What a store's WAL file is cut back to after a checkpoint: as much as the automatic
// checkpoint lets it grow to (1000 pages of 4 KiB).
inline constexpr std::int64_t kJournalSizeLimit = 4 * 1024 * 1024;

// Creates missing parent folders (0700), creates the file 0600 or takes group and other
// access away from an existing one and its -wal and -shm files, opens it in WAL mode with
// a 3000 ms busy timeout and the journal bound above, and runs the schema batch. Failures are the OS's or SQLite's
// own text.
Result<SharedConnection> open_store_file(const std::filesystem::path& file, std::string_view schema,
                                         std::string poisoned_text);

}  // namespace pelora::db
