// The fisher's stores hold positions, fishing grounds and conversations: no other account
// on the computer reads them. Folders the application makes are 0700, its database files
// 0600, and ones left more open by an earlier version are tightened when it starts.
#pragma once

#include <filesystem>

#include "core/base/result.h"

namespace pelora {

// Creates the folder and every missing ancestor with mode 0700 (existing ones keep
// theirs). A failure is the system's text.
Status create_private_folders(const std::filesystem::path& folder);

// Clears the group and other bits of an existing folder or file; its owner's bits stay.
// A missing path is no failure; any other failure is the system's text.
Status make_owner_only(const std::filesystem::path& path);

// Creates the file empty with mode 0600 when it is missing (SQLite takes an empty file
// as a new database, and gives its -wal and -shm files the database file's mode), then
// makes it and any -wal and -shm files beside it owner-only.
Status make_private_store_file(const std::filesystem::path& file);

}  // namespace pelora
