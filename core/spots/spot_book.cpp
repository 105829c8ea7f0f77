/*
 * Lists, reads, creates, updates and deletes rows of the fishing_spots table. The operations that
 * take a SpotStore lock it and keep the handle in a local until they return, so their statements
 * run as one unit against other users of that lock. Reading goes through kSpotColumns and
 * read_spot_row, which must agree on the column order. Errors pass upwards as Result, and the
 * first one ends the operation.
 */
#include "core/spots/spot_book.h"

#include <string>
#include <tuple>

#include "core/base/json_text.h"
#include "core/spots/spot_row.h"
#include "core/spots/spot_validation.h"

namespace pelora {
namespace {

// The species list is stored as JSON text in a single column; create_spot and update_spot both
// write it through here so the form stays the same.
std::string species_json(const std::vector<std::string>& species) { return to_json_text(Json(species)); }

}  // namespace

Result<std::vector<FishingSpot>> list_spots(const SpotStore& store) {
  auto db = lock_spot_store(store);
  if (!db) return fail(std::move(db).error());
  // The id breaks ties: of two spots with the same updated_at, the one with the higher id comes
  // first.
  auto st =
      (*db)->prepare(std::string("SELECT ") + kSpotColumns + " FROM fishing_spots ORDER BY updated_at DESC, id DESC");
  if (!st) return fail(std::move(st).error());
  std::vector<FishingSpot> spots;
  while (true) {
    auto row = st->step();
    // A step has three outcomes: an error, false when the rows are used up, or true with a row to
    // read.
    if (!row) return fail(std::move(row).error());
    if (!*row) break;
    auto spot = read_spot_row(*st);
    // One unreadable row fails the whole list rather than being left out.
    if (!spot) return fail(std::move(spot).error());
    spots.push_back(std::move(spot).value());
  }
  return spots;
}

// Takes the connection instead of the store so that create_spot and update_spot can call it under
// the lock they already hold. An unknown id is a success with an empty optional; only a database
// or row error is a failure.
Result<std::optional<FishingSpot>> get_spot(db::Connection& db, std::int64_t id) {
  auto st = db.prepare(std::string("SELECT ") + kSpotColumns + " FROM fishing_spots WHERE id = ?1");
  if (!st) return fail(std::move(st).error());
  auto row = st->bind(1, id).step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return std::optional<FishingSpot>{};
  auto spot = read_spot_row(*st);
  if (!spot) return fail(std::move(spot).error());
  return std::optional<FishingSpot>(std::move(spot).value());
}

// Checks run in a fixed order, and the first failure is the one reported. All of them finish
// before the lock is taken, so bad input never waits for the database.
Result<FishingSpot> create_spot(const SpotStore& store, const SpotInput& input, const Clock& now) {
  auto name = check_spot_name(input.name);
  if (!name) return fail(std::move(name).error());
  // Tests whether the coordinates are present, not their value, so a latitude of 0 counts as
  // given.
  if (!input.lat || !input.lon) return fail("Thiếu tọa độ ngư trường (lat, lon)");
  auto position = check_spot_position(*input.lat, *input.lon);
  if (!position) return fail(std::move(position).error());
  const auto note = clean_spot_note(input.note);
  const auto species = clean_species_list(input.species.value_or(std::vector<std::string>{}));
  auto depth = check_spot_depth(input.depth_m);
  if (!depth) return fail(std::move(depth).error());
  auto rating = check_spot_rating(input.rating);
  if (!rating) return fail(std::move(rating).error());
  const std::string source = spot_source_or_manual(input.source);
  // One stamp is taken and bound to ?9, which the insert uses twice; two clock readings could make
  // created_at and updated_at differ.
  const std::string stamp = format_rfc3339_ms(now());

  auto db = lock_spot_store(store);
  if (!db) return fail(std::move(db).error());
  auto count = (*db)->prepare("SELECT COUNT(*) FROM fishing_spots");
  if (!count) return fail(std::move(count).error());
  if (auto row = count->step(); !row) return fail(std::move(row).error());
  // With 1999 spots stored the insert goes ahead and fills the book; with 2000 it is refused.
  // Counting and inserting under the same lock keeps another holder of it from adding a spot in
  // between.
  if (count->int64(0) >= kSpotBookLimit) return fail("Đã đủ 2000 ngư trường, hãy xóa bớt trước khi lưu thêm");
  count = db::Statement();

  auto insert = (*db)->prepare(
      "INSERT INTO fishing_spots (name, lat, lon, note, species, depth_m, rating, source, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9)");
  if (!insert) return fail(std::move(insert).error());
  // The rating is widened to a 64-bit integer for binding. An empty rating leaves this optional
  // empty.
  std::optional<std::int64_t> stored_rating;
  if (*rating) stored_rating = **rating;
  auto inserted = insert->bind(1, *name)
                      .bind(2, position->first)
                      .bind(3, position->second)
                      .bind(4, note)
                      .bind(5, species_json(species))
                      .bind(6, *depth)
                      .bind(7, stored_rating)
                      .bind(8, source)
                      .bind(9, stamp)
                      .run();
  if (!inserted) return fail(std::move(inserted).error());

  // The row id belongs to the latest insert on this connection, so it must be read before anything
  // else inserts and while the lock is held.
  auto spot = get_spot(**db, (*db)->last_insert_rowid());
  if (!spot) return fail(std::move(spot).error());
  if (!*spot) return fail("Không đọc lại được ngư trường vừa lưu");
  return std::move(**spot);
}

// Loads the stored spot, merges the input into that copy and writes it back with one UPDATE. A
// failed check returns before the write, so the row is never half changed.
Result<FishingSpot> update_spot(const SpotStore& store, std::int64_t id, const SpotInput& input, const Clock& now) {
  auto db = lock_spot_store(store);
  if (!db) return fail(std::move(db).error());
  auto found = get_spot(**db, id);
  if (!found) return fail(std::move(found).error());
  if (!*found) return fail("Không có ngư trường #" + std::to_string(id));
  FishingSpot spot = std::move(**found);

  if (input.name) {
    auto name = check_spot_name(input.name);
    if (!name) return fail(std::move(name).error());
    spot.name = std::move(name).value();
  }
  // With 10.5, 107.0 stored and only lat 11.0 given, the pair checked is 11.0, 107.0. This is why
  // the row has to be loaded first.
  if (input.lat || input.lon) {
    auto position = check_spot_position(input.lat.value_or(spot.lat), input.lon.value_or(spot.lon));
    if (!position) return fail(std::move(position).error());
    std::tie(spot.lat, spot.lon) = *position;
  }
  // A given note wins over clear_note; the flag counts only when no note is given. Depth and
  // rating follow the same rule.
  if (input.note) {
    spot.note = clean_spot_note(input.note);
  } else if (input.clear_note) {
    spot.note.reset();
  }
  // A present but empty list replaces the stored one, while an absent list leaves it alone.
  if (input.species) spot.species = clean_species_list(*input.species);
  if (input.depth_m) {
    auto depth = check_spot_depth(input.depth_m);
    if (!depth) return fail(std::move(depth).error());
    spot.depth_m = *depth;
  } else if (input.clear_depth_m) {
    spot.depth_m.reset();
  }
  if (input.rating) {
    auto rating = check_spot_rating(input.rating);
    if (!rating) return fail(std::move(rating).error());
    spot.rating = *rating;
  } else if (input.clear_rating) {
    spot.rating.reset();
  }
  // Set even when the input gives no field, so such an update still moves the spot forward in the
  // order of list_spots.
  spot.updated_at = format_rfc3339_ms(now());

  // source and created_at are left out of the SET list, which is what keeps them unchanged.
  auto update = (*db)->prepare(
      "UPDATE fishing_spots SET name = ?2, lat = ?3, lon = ?4, note = ?5, species = ?6, depth_m = ?7, rating = ?8, "
      "updated_at = ?9 WHERE id = ?1");
  if (!update) return fail(std::move(update).error());
  std::optional<std::int64_t> stored_rating;
  if (spot.rating) stored_rating = *spot.rating;
  auto done = update->bind(1, id)
                  .bind(2, spot.name)
                  .bind(3, spot.lat)
                  .bind(4, spot.lon)
                  .bind(5, spot.note)
                  .bind(6, species_json(spot.species))
                  .bind(7, spot.depth_m)
                  .bind(8, stored_rating)
                  .bind(9, spot.updated_at)
                  .run();
  if (!done) return fail(std::move(done).error());
  // This is the merged copy, not a fresh read. A field changed only in the bind calls would be
  // missing from the result.
  return spot;
}

Result<bool> delete_spot(const SpotStore& store, std::int64_t id) {
  auto db = lock_spot_store(store);
  if (!db) return fail(std::move(db).error());
  auto remove = (*db)->prepare("DELETE FROM fishing_spots WHERE id = ?1");
  if (!remove) return fail(std::move(remove).error());
  if (auto done = remove->bind(1, id).run(); !done) return fail(std::move(done).error());
  // The change count refers to the latest statement on the connection, so it is read right after
  // the delete, under the same lock.
  return (*db)->changes() > 0;
}

}  // namespace pelora
