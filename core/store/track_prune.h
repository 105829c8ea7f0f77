// The 180-day prune of old track samples. On a nearly full disk one deletion of half a
// year's samples would need room in the WAL for every page it touches, fail for want of
// it and give nothing back; chunks each need little room, and each that commits keeps
// what it freed for the samples to come.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/base/result.h"
#include "core/store/ais_store.h"

namespace pelora {

inline constexpr std::size_t kPruneChunk = 1000;

// Deletes every track sample stored before `cutoff` (a stored time text), at most
// kPruneChunk per transaction; the per-day counts follow each chunk in it (track_days.h).
// The store's lock is taken for one chunk at a time, so the links' writes go on between.
// A chunk that fails twice in a row ends the prune; the ones before it stay done. The outcome is
// noted in the store's HistoryWrites.
Status prune_track_samples(const AisStore& store, std::string_view cutoff);

}  // namespace pelora
