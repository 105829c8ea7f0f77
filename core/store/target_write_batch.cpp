#include "core/store/target_write_batch.h"

#include "core/store/vessel_upsert.h"

namespace pelora {
namespace {

Status run_kept(AisSession& session, std::string_view sql) {
  auto statement = session.prepared(sql);
  if (!statement) return fail(std::move(statement).error());
  return (*statement)->run();
}

}  // namespace

Result<TargetWriteBatch> TargetWriteBatch::open(const AisStore& store) {
  auto opened = [&]() -> Result<TargetWriteBatch> {
    auto session = lock_ais_session(store);
    if (!session) return fail(std::move(session).error());
    // The setting cannot change while the batch holds the lock: one read serves all.
    auto own_setting = read_own_mmsi(*session);
    if (!own_setting) return fail(std::move(own_setting).error());
    auto transaction = db::Transaction::begin(*session->db);
    if (!transaction) return fail(std::move(transaction).error());
    return TargetWriteBatch(std::move(session).value(), *store.writes, *own_setting, std::move(transaction).value());
  }();
  if (!opened) store.writes->failed(opened.error());
  return opened;
}

Result<bool> TargetWriteBatch::upsert(TargetUpdate update) {
  if (!transaction_) return fail("the write batch is already committed");
  if (auto saved = run_kept(session_, "SAVEPOINT target_update"); !saved) return fail(std::move(saved).error());
  auto sampled = write_target_update(session_, std::move(update), own_setting_);
  if (!sampled) {
    (void)run_kept(session_, "ROLLBACK TO target_update");
    writes_->failed(sampled.error());
    failure_ = sampled.error();
  } else {
    ++size_;
  }
  if (auto released = run_kept(session_, "RELEASE target_update"); !released && sampled) {
    writes_->failed(released.error());
    failure_ = released.error();
    return fail(std::move(released).error());
  }
  return sampled;
}

Status TargetWriteBatch::commit() {
  if (!transaction_) return fail("the write batch is already committed");
  auto committed = transaction_->commit();
  transaction_.reset();
  // A full disk makes SQLite roll the whole transaction back on its own; the commit then
  // fails only for want of a transaction, and what the user must hear is why.
  if (!committed && failure_ && sqlite3_get_autocommit(session_.db->raw()) != 0) committed = fail(*failure_);
  if (!committed) {
    writes_->failed(committed.error());
  } else if (!failure_ && size_ > 0) {
    writes_->succeeded();
  }
  return committed;
}

}  // namespace pelora
