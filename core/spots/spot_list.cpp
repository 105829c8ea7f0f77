/*
 * Reads the book of spots into memory in one query, with the store locked from before the
 * statement is prepared until the function returns. A failure at any row discards the spots read
 * so far.
 */
#include "core/spots/spot_list.h"

#include <string>

#include "core/spots/spot_row.h"

namespace pelora {

Result<std::vector<FishingSpot>> list_spots(const SpotStore& store) {
  // Declared before the statement, so it is destroyed after it: the statement is gone before the
  // lock is released.
  auto db = lock_spot_store(store);
  if (!db) return fail(std::move(db).error());
  auto st =
      (*db)->prepare(std::string("SELECT ") + kSpotColumns + " FROM fishing_spots ORDER BY updated_at DESC, id DESC");
  if (!st) return fail(std::move(st).error());
  std::vector<FishingSpot> spots;
  while (true) {
    auto row = st->step();
    if (!row) return fail(std::move(row).error());
    // A successful step that holds false means no row is left; an empty table ends here with an
    // empty list.
    if (!*row) break;
    auto spot = read_spot_row(*st);
    if (!spot) return fail(std::move(spot).error());
    spots.push_back(std::move(spot).value());
  }
  return spots;
}

}  // namespace pelora
