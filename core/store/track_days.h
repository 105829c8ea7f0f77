// How many track samples each vessel has on each UTC day, so that counting a long range
// reads one row per vessel and day instead of every sample.
//
// ais_track_days (day, mmsi, sample_count) is kept by triggers on ais_track_samples, in
// the statement, and so in the transaction, that inserts, deletes or changes a sample:
// no writer can bypass it, whether the upsert, the prune, the history reset, a test's
// fixture or an earlier build of the application. A file without the table (or without
// one of its triggers) gets it, filled from the samples it holds, when it is opened.
//
// A day is the first ten characters of `sampled_at` ("2026-03-01"). Every stored time
// has that prefix, and whatever the text, the samples of one day are exactly those whose
// text lies in [day, after_day(day)): that is what lets a range split into whole days,
// counted here, and the two partial days at its ends, counted from the samples.
#pragma once

#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/db/sqlite.h"

namespace pelora {

// Creates the table and its triggers when any of them is missing, filled from the
// samples, in one transaction. Called when the store is opened.
Status ensure_track_days(db::Connection& db);

// Deletes every track sample, and with them every count. Only inside the caller's
// transaction, which also keeps the table's delete trigger, dropped meanwhile, for good.
Status delete_every_track_sample(db::Connection& db);

// The day of a stored time text.
inline std::string_view track_day(std::string_view time_text) { return time_text.substr(0, 10); }

// The first text after every text that starts with `day`: the day's last character,
// a digit, raised by one (":" follows "9").
std::string after_track_day(std::string_view day);

}  // namespace pelora
