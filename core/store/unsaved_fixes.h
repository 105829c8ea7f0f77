// The vessel rows the store has not taken yet. On a full disk every write of the history
// fails, while the links go on hearing vessels and the own boat; without these the chart
// and the assistant would read only the stored rows and show every vessel, the own boat
// included, where it was when the disk filled up.
//
// Every update's merged row is kept here before it is written and forgotten once the
// transaction that wrote it commits, so in a sound run this holds only the rows of the
// transaction under way. The readers of vessel_positions.h serve a kept row wherever it
// is newer than the stored one, and the next update of that vessel merges with it, so
// what was heard while nothing could be stored reaches the store once there is room.
//
// Bounded as the live view is: at most kCapacity vessels, none older than kKept before
// the newest; the oldest go first. Touched only while the store's lock is held, like the
// store's kept statements (AisSession).
#pragma once

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/timestamp.h"
#include "core/store/target_row.h"

namespace pelora {

struct UnsavedFix {
  TargetRow row;
  std::string seen_at;  // the update's time text, the row's last_seen_at
  SystemTime seen_time{};
  std::uint64_t serial = 0;

  // The time the position readers sort by: the position's, else the last message's.
  const std::string& position_time() const { return row.position_at ? *row.position_at : seen_at; }
};

class UnsavedFixes {
 public:
  static constexpr std::size_t kCapacity = 2000;
  static constexpr std::chrono::hours kKept{24 * 7};

  // Keeps the merged row of an update seen at `seen_at` (`seen_text` in the stored form)
  // in place of the vessel's earlier one.
  void keep(std::uint32_t mmsi, TargetRow row, SystemTime seen_at, std::string seen_text);
  // The vessel's kept row went into the open transaction.
  void written(std::uint32_t mmsi);
  // The open transaction committed: what it wrote is stored, unless a later update of
  // the same vessel, which failed, replaced the kept row since.
  void committed();
  // A transaction begins; anything noted as written for an earlier one that did not
  // commit stays kept.
  void began() { written_.clear(); }

  const UnsavedFix* find(std::uint32_t mmsi) const;
  // The store's own-vessel flags changed for the vessel: its kept row follows.
  void flag_own(std::uint32_t mmsi, bool own);
  void forget(std::uint32_t mmsi);
  void clear();

  bool empty() const { return by_mmsi_.empty(); }
  const std::unordered_map<std::uint32_t, UnsavedFix>& rows() const { return by_mmsi_; }
  // Up to `at_most` vessels whose kept row the open transaction has not written.
  std::vector<std::uint32_t> waiting(std::size_t at_most) const;

 private:
  void erase(std::unordered_map<std::uint32_t, UnsavedFix>::iterator at);

  std::unordered_map<std::uint32_t, UnsavedFix> by_mmsi_;
  std::set<std::pair<SystemTime, std::uint32_t>> by_time_;  // the oldest first
  std::vector<std::pair<std::uint32_t, std::uint64_t>> written_;
  std::uint64_t next_serial_ = 0;
  SystemTime newest_{};
};

}  // namespace pelora
