#include "core/store/target_write_batch.h"

#include "core/store/vessel_upsert.h"

namespace pelora {
namespace {

// Rows heard while nothing could be stored, written with a batch once there is room
// again: few enough that the batch still holds the lock for a moment only.
constexpr std::size_t kUnsavedRowsPerBatch = 64;

constexpr const char* kOwnVesselName = "Tàu mình (GPS)";

}  // namespace

Result<TargetWriteBatch> TargetWriteBatch::open(const AisStore& store) {
  auto session = lock_ais_session(store);
  if (!session) {
    store.writes->failed(session.error());
    return fail(std::move(session).error());
  }
  // Noted while the lock is still held, as every outcome of the history's writers.
  auto refused = [&](std::string text) -> Result<TargetWriteBatch> {
    store.writes->failed(text);
    return fail(std::move(text));
  };
  // The setting cannot change while the batch holds the lock: one read serves all.
  auto own_setting = read_own_mmsi(*session);
  if (!own_setting) return refused(std::move(own_setting).error());
  auto transaction = db::Transaction::begin(*session->db);
  if (!transaction) return refused(std::move(transaction).error());
  session->fixes.began();
  return TargetWriteBatch(std::move(session).value(), *store.writes, *own_setting, std::move(transaction).value());
}

Result<bool> TargetWriteBatch::upsert(TargetUpdate update) {
  if (!transaction_) return fail("the write batch is already committed");
  if (auto saved = session_.run("SAVEPOINT target_update"); !saved) return fail(std::move(saved).error());
  auto sampled = write_target_update(session_, std::move(update), own_setting_);
  if (!sampled) {
    (void)session_.run("ROLLBACK TO target_update");
    writes_->failed(sampled.error());
    failure_ = sampled.error();
  } else {
    ++size_;
  }
  if (auto released = session_.run("RELEASE target_update"); !released && sampled) {
    writes_->failed(released.error());
    failure_ = released.error();
    return fail(std::move(released).error());
  }
  return sampled;
}

Result<bool> TargetWriteBatch::upsert_own_fix(TargetUpdate fix) {
  const OwnMmsi reported = fix.mmsi != 0 ? OwnMmsi(fix.mmsi) : std::nullopt;
  const OwnMmsi owner = own_setting_ ? own_setting_ : reported;
  fix.mmsi = owner.value_or(0);
  // Without any MMSI the row still needs a name the chart can show; with one, the name
  // the vessel's AIS gave stays.
  fix.name = owner ? std::nullopt : std::optional<std::string>(kOwnVesselName);
  fix.is_own = true;
  return upsert(std::move(fix));
}

Status TargetWriteBatch::commit() {
  if (!transaction_) return fail("the write batch is already committed");
  // A full disk makes SQLite roll the whole transaction back on its own; the commit then
  // fails only for want of a transaction, and what the user must hear is why. Asked
  // before the commit: once it failed, the batch's own rollback ends the transaction too.
  const bool rolled_back = sqlite3_get_autocommit(session_.db->raw()) != 0;
  if (!failure_ && !rolled_back) store_unsaved_rows(session_, kUnsavedRowsPerBatch);
  auto committed = transaction_->commit();
  transaction_.reset();
  if (!committed && failure_ && rolled_back) committed = fail(*failure_);
  if (!committed) {
    writes_->failed(committed.error());
  } else {
    session_.fixes.committed();
    if (!failure_ && size_ > 0) writes_->succeeded();
  }
  return committed;
}

}  // namespace pelora
