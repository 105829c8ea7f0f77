#include "core/store/own_mmsi.h"

#include <charconv>
#include <limits>
#include <string>

namespace pelora {
namespace {

constexpr std::string_view kSelectOwnMmsi = "SELECT value FROM app_settings WHERE key = 'own_mmsi'";

Result<OwnMmsi> own_mmsi_from(db::Statement& select) {
  auto row = select.step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return OwnMmsi{};
  const std::string value = select.text(0);
  const auto mmsi = parse_mmsi_setting(value);
  if (!mmsi) return fail("own MMSI setting is not a number: " + value);
  return OwnMmsi{*mmsi};
}

}  // namespace

std::optional<std::uint32_t> parse_mmsi_setting(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Result<OwnMmsi> read_own_mmsi(db::Connection& db) {
  auto select = db.prepare(kSelectOwnMmsi);
  if (!select) return fail(std::move(select).error());
  return own_mmsi_from(*select);
}

Result<OwnMmsi> read_own_mmsi(AisSession& session) {
  auto select = session.prepared(kSelectOwnMmsi);
  if (!select) return fail(std::move(select).error());
  return own_mmsi_from(**select);
}

namespace {

Status run_with_mmsi(db::Connection& db, std::string_view sql, std::uint32_t mmsi) {
  auto statement = db.prepare(sql);
  if (!statement) return fail(std::move(statement).error());
  return statement->bind(1, mmsi).run();
}

// The setting and the flags it moves, in one transaction: a failure leaves both as
// they were.
Status write_own_mmsi(AisSession& session, OwnMmsi mmsi) {
  auto& db = *session.db;
  const auto previous = read_own_mmsi(session);
  if (!previous) return fail(previous.error());
  // The vessel the setting marked is own no more, whether another is named or none: a
  // neighbour's MMSI typed by mistake, then cleared, would otherwise stay hidden from the
  // live picture for good. A vessel that reports itself as own is flagged again by its
  // next report.
  const bool unflag = previous->has_value() && *previous != mmsi;
  const std::uint32_t unflagged = unflag ? **previous : 0;

  auto transaction = db::Transaction::begin(db);
  if (!transaction) return fail(std::move(transaction).error());
  if (mmsi) {
    auto upsert = db.prepare(
        "INSERT INTO app_settings (key, value) VALUES (?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!upsert) return fail(std::move(upsert).error());
    if (auto saved = upsert->bind(1, "own_mmsi").bind(2, std::to_string(*mmsi)).run(); !saved) return saved;
    if (auto flagged = run_with_mmsi(db, "UPDATE ais_targets SET is_own = 1 WHERE mmsi = ?1", *mmsi); !flagged) {
      return flagged;
    }
  } else if (auto cleared = db.exec("DELETE FROM app_settings WHERE key = 'own_mmsi'"); !cleared) {
    return cleared;
  }
  if (unflag) {
    if (auto done = run_with_mmsi(db, "UPDATE ais_targets SET is_own = 0 WHERE mmsi = ?1", unflagged); !done) {
      return done;
    }
  }
  if (auto committed = transaction->commit(); !committed) return committed;

  // The rows not stored yet follow the flags only once the flags are stored.
  if (mmsi) session.fixes.flag_own(*mmsi, true);
  if (unflag) session.fixes.flag_own(unflagged, false);
  return {};
}

}  // namespace

Status store_own_mmsi(const AisStore& store, OwnMmsi mmsi) {
  auto session = lock_ais_session(store);
  if (!session) return store.writes->noted(Status(fail(std::move(session).error())));
  // Noted while the lock is held, so a later writer's outcome is always noted later.
  return store.writes->noted(write_own_mmsi(*session, mmsi));
}

}  // namespace pelora
