// Many upserts under one hold of the store's lock and one commit, for the text import:
// a commit per update would make a pasted log wait on the disk tens of thousands of
// times, on the thread that draws the window.
//
// Each update still stands alone: it runs in its own savepoint, so a failing update
// leaves nothing of itself behind while the updates before it stay. Whoever waits for
// the store's lock (a link worker) waits for one batch at most.
#pragma once

#include <optional>

#include "core/ais/target_update.h"
#include "core/base/result.h"
#include "core/db/sqlite.h"
#include "core/store/ais_store.h"
#include "core/store/own_mmsi.h"

namespace pelora {

class TargetWriteBatch {
 public:
  // Takes the store's lock and begins the transaction. Failures, of the opening, of an
  // update or of the commit, are noted in the store's HistoryWrites; a commit that stored
  // every update of the batch clears them.
  static Result<TargetWriteBatch> open(const AisStore& store);

  // As upsert_target: true when a track sample was written. After a failure the batch
  // holds only the updates before it, or none when SQLite rolled the whole transaction
  // back itself (a full disk).
  Result<bool> upsert(TargetUpdate update);

  // The boat's own GPS fix, as upsert. Its vessel is named here, under the batch's hold
  // of the lock: the one the own-MMSI setting names, else `fix.mmsi`, the MMSI the
  // boat's own AIS reports (VDO), else MMSI 0 under the name "Tàu mình (GPS)". A fix
  // that waited for the lock while the setting was cleared or changed thus flags no
  // vessel the setting no longer names, and still shows where the boat is.
  Result<bool> upsert_own_fix(TargetUpdate fix);

  std::size_t size() const { return size_; }

  // Makes the batch's updates durable and releases the lock. Dropping a batch without
  // committing it rolls every one of its updates back.
  Status commit();

 private:
  TargetWriteBatch(AisSession session, HistoryWrites& writes, OwnMmsi own_setting, db::Transaction transaction)
      : session_(std::move(session)),
        writes_(&writes),
        own_setting_(own_setting),
        transaction_(std::move(transaction)) {}

  AisSession session_;
  HistoryWrites* writes_;  // the store's, which outlives the batch
  OwnMmsi own_setting_;
  std::optional<db::Transaction> transaction_;
  std::size_t size_ = 0;
  std::optional<std::string> failure_;  // the batch's last failure
};

}  // namespace pelora
