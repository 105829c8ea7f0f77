/*
 * Turns the current row of a statement into a spot, addressing the columns by position 0 to 10, so
 * the numbers used here must follow the order of kSpotColumns. Small readers check a column's
 * storage class before taking its value, because SQLite itself would convert a mismatch silently.
 * A mismatch ends the read with a text naming the column, except in species, which falls back to
 * an empty list.
 */
#include "core/spots/spot_row.h"

#include <nlohmann/json.hpp>

namespace pelora {
namespace {

std::string type_name(int type) {
  switch (type) {
    case SQLITE_NULL:
      return "Null";
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    default:
      return "Blob";
  }
}

// A NULL in lat, for example, gives "Invalid column type Null at index: 2, name: lat".
std::string wrong_type(const db::Statement& row, int column) {
  return "Invalid column type " + type_name(row.column_type(column)) + " at index: " + std::to_string(column) +
         ", name: " + row.column_name(column);
}

Result<std::optional<std::string>> opt_text(const db::Statement& row, int column) {
  const int type = row.column_type(column);
  if (type == SQLITE_NULL) return std::optional<std::string>{};
  if (type != SQLITE_TEXT) return fail(wrong_type(row, column));
  return std::optional<std::string>(row.text(column));
}

Result<std::string> text(const db::Statement& row, int column) {
  if (row.column_type(column) != SQLITE_TEXT) return fail(wrong_type(row, column));
  return row.text(column);
}

// Integers pass as well: a depth stored as 12 reads as 12.0. Text is refused, where SQLite's own
// conversion would turn it into some number.
Result<std::optional<double>> opt_real(const db::Statement& row, int column) {
  const int type = row.column_type(column);
  if (type == SQLITE_NULL) return std::optional<double>{};
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return fail(wrong_type(row, column));
  return std::optional<double>(row.real(column));
}

// opt_real reports NULL as a success without a value, so that case has to be turned into a failure
// here.
Result<double> real(const db::Statement& row, int column) {
  auto value = opt_real(row, column);
  if (!value) return fail(std::move(value).error());
  if (!value->has_value()) return fail(wrong_type(row, column));
  return **value;
}

// All or nothing: ["a", 3] gives an empty list, not the one text. It has no way to fail, so an
// unreadable list does not keep the rest of the spot from being read.
std::vector<std::string> species_list(const db::Statement& row, int column) {
  if (row.column_type(column) != SQLITE_TEXT) return {};
  // The last argument turns exceptions off: malformed text then parses to a discarded value, which
  // is no array and is caught by the next check.
  const auto parsed = nlohmann::json::parse(row.text(column), nullptr, false);
  if (!parsed.is_array()) return {};
  std::vector<std::string> species;
  species.reserve(parsed.size());
  for (const auto& item : parsed) {
    if (!item.is_string()) return {};
    species.push_back(item.get<std::string>());
  }
  return species;
}

}  // namespace

Result<FishingSpot> read_spot_row(const db::Statement& row) {
  FishingSpot spot;
  if (row.column_type(0) != SQLITE_INTEGER) return fail(wrong_type(row, 0));
  spot.id = row.int64(0);

  auto name = text(row, 1);
  if (!name) return fail(std::move(name).error());
  spot.name = std::move(name).value();
  auto lat = real(row, 2);
  if (!lat) return fail(std::move(lat).error());
  spot.lat = *lat;
  auto lon = real(row, 3);
  if (!lon) return fail(std::move(lon).error());
  spot.lon = *lon;
  auto note = opt_text(row, 4);
  if (!note) return fail(std::move(note).error());
  spot.note = std::move(note).value();
  spot.species = species_list(row, 5);
  auto depth = opt_real(row, 6);
  if (!depth) return fail(std::move(depth).error());
  spot.depth_m = *depth;

  const int rating_type = row.column_type(7);
  if (rating_type == SQLITE_INTEGER) {
    // Compared as a 64-bit number before it is narrowed; a stored 300 cast straight to eight bits
    // would read as 44.
    const auto rating = row.int64(7);
    if (rating >= 0 && rating <= 255) spot.rating = static_cast<std::uint8_t>(rating);
  } else if (rating_type != SQLITE_NULL) {
    return fail(wrong_type(row, 7));
  }

  auto source = text(row, 8);
  if (!source) return fail(std::move(source).error());
  spot.source = std::move(source).value();
  auto created = text(row, 9);
  if (!created) return fail(std::move(created).error());
  spot.created_at = std::move(created).value();
  auto updated = text(row, 10);
  if (!updated) return fail(std::move(updated).error());
  spot.updated_at = std::move(updated).value();
  return spot;
}

}  // namespace pelora
