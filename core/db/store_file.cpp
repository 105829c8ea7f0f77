#include "core/db/store_file.h"

#include <system_error>

#include "core/base/private_files.h"

namespace pelora::db {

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
  auto db = Connection::open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                                                SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE);
  if (!db) return fail(std::move(db).error());
  (void)db->set_busy_timeout(5000);
  // A file that cannot switch to WAL is used in whatever mode it has.
  (void)db->exec("PRAGMA journal_mode='WAL'");
  if (auto busy = db->set_busy_timeout(3000); !busy) return fail(std::move(busy).error());
  if (auto created = db->exec(schema); !created) return fail(std::move(created).error());
  return std::make_shared<Guarded<Connection>>(std::move(poisoned_text), std::move(db).value());
}

}  // namespace pelora::db
