#include "core/db/store_file.h"

#include <system_error>

#include "core/base/disk_full.h"
#include "core/base/private_files.h"

namespace pelora::db {

namespace {

Result<Connection> open_connection(const std::filesystem::path& path, std::string_view schema, bool exclusive) {
  auto db = Connection::open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                                                SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE);
  if (!db) return fail(std::move(db).error());
  (void)db->set_busy_timeout(5000);
  if (exclusive) {
    if (auto locked = db->exec("PRAGMA locking_mode=EXCLUSIVE"); !locked) return fail(std::move(locked).error());
  }
  // A file that cannot switch to WAL is used in whatever mode it has.
  (void)db->exec("PRAGMA journal_mode='WAL'");
  // The WAL file keeps the size of its largest transaction unless bounded; a 180-day
  // prune or an import would otherwise hold that much of the disk for good.
  (void)db->exec("PRAGMA journal_size_limit = " + std::to_string(kJournalSizeLimit));
  if (auto busy = db->set_busy_timeout(3000); !busy) return fail(std::move(busy).error());
  if (auto created = db->exec(schema); !created) return fail(std::move(created).error());
  return db;
}

}  // namespace

Result<SharedConnection> open_store_file(const std::filesystem::path& file, std::string_view schema,
                                         std::string poisoned_text) {
  std::error_code ec;
  // URI names are allowed; an absolute path can never be mistaken for a "file:" URI.
  const auto path = std::filesystem::absolute(file, ec);
  if (ec) return fail(ec.message());
  if (path.has_parent_path()) {
    if (auto made = create_private_folders(path.parent_path()); !made) return fail(std::move(made).error());
  }
  // Best effort: a file that cannot be made or tightened here (one of another account)
  // is left to the open below, which says in the library's words what stops it.
  (void)make_private_store_file(path);
  auto db = open_connection(path, schema, false);
  // Every reader of a WAL file needs its shared index (the -shm file beside it), which
  // SQLite makes afresh once the last connection closed cleanly; on a full disk it cannot
  // grow it and not even a read succeeds. In exclusive locking mode the index lives in
  // memory instead, so what is stored stays readable and writes work again once there is
  // room. The lock then keeps other processes out of the file for this run.
  if (!db && db.error() == kDiskFullText) db = open_connection(path, schema, true);
  if (!db) return fail(std::move(db).error());
  return std::make_shared<Guarded<Connection>>(std::move(poisoned_text), std::move(db).value());
}

}  // namespace pelora::db
