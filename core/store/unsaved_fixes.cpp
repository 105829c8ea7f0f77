/*
 * Holds one row per vessel in a map, beside a time-ordered index that finds the oldest row to
 * evict. Each keep() stamps a new serial, written() notes the vessel with that serial, and
 * committed() drops a row only if its serial still matches, so one replaced in between stays.
 */
#include "core/store/unsaved_fixes.h"

#include <algorithm>

namespace pelora {

void UnsavedFixes::keep(std::uint32_t mmsi, TargetRow row, SystemTime seen_at, std::string seen_text) {
  // The earlier entry leaves first, because its old time is part of the index key and a stale pair
  // would otherwise remain in by_time_.
  if (auto at = by_mmsi_.find(mmsi); at != by_mmsi_.end()) erase(at);
  by_time_.emplace(seen_at, mmsi);
  by_mmsi_.insert_or_assign(mmsi, UnsavedFix{std::move(row), std::move(seen_text), seen_at, ++next_serial_});

  newest_ = std::max(newest_, seen_at);
  // newest_ never goes back, so a row more than 168 hours behind it is erased by the very call
  // that added it.
  while (!by_time_.empty() && (by_mmsi_.size() > kCapacity || by_time_.begin()->first < newest_ - kKept)) {
    erase(by_mmsi_.find(by_time_.begin()->second));
  }
}

void UnsavedFixes::written(std::uint32_t mmsi) {
  if (auto at = by_mmsi_.find(mmsi); at != by_mmsi_.end()) written_.emplace_back(mmsi, at->second.serial);
}

void UnsavedFixes::committed() {
  for (const auto& [mmsi, serial] : written_) {
    if (auto at = by_mmsi_.find(mmsi); at != by_mmsi_.end() && at->second.serial == serial) erase(at);
  }
  written_.clear();
}

std::vector<std::uint32_t> UnsavedFixes::waiting(std::size_t at_most) const {
  std::vector<std::uint32_t> mmsis;
  for (const auto& [mmsi, fix] : by_mmsi_) {
    if (mmsis.size() == at_most) break;
    // Copied out: clang 14 cannot capture a structured binding.
    const auto key = std::pair{mmsi, fix.serial};
    const auto written = std::ranges::any_of(written_, [&](const auto& entry) { return entry == key; });
    if (!written) mmsis.push_back(mmsi);
  }
  return mmsis;
}

const UnsavedFix* UnsavedFixes::find(std::uint32_t mmsi) const {
  const auto at = by_mmsi_.find(mmsi);
  return at == by_mmsi_.end() ? nullptr : &at->second;
}

void UnsavedFixes::flag_own(std::uint32_t mmsi, bool own) {
  if (auto at = by_mmsi_.find(mmsi); at != by_mmsi_.end()) at->second.row.is_own = own;
}

void UnsavedFixes::forget(std::uint32_t mmsi) {
  if (auto at = by_mmsi_.find(mmsi); at != by_mmsi_.end()) erase(at);
}

void UnsavedFixes::clear() {
  by_mmsi_.clear();
  by_time_.clear();
  written_.clear();
}

void UnsavedFixes::erase(std::unordered_map<std::uint32_t, UnsavedFix>::iterator at) {
  // The index goes first: its key is read through `at`, which the map's erase invalidates.
  by_time_.erase({at->second.seen_time, at->first});
  by_mmsi_.erase(at);
}

}  // namespace pelora
