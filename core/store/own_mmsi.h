// The own-MMSI setting: key `own_mmsi` of `app_settings`, decimal text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/base/result.h"
#include "core/store/ais_store.h"

namespace pelora {

using OwnMmsi = std::optional<std::uint32_t>;

// An optional "+" and decimal digits, at most 4294967295; anything else gives none.
std::optional<std::uint32_t> parse_mmsi_setting(std::string_view text);

// On a connection whose lock the caller holds. None when unset; a stored value that is
// not a number fails with "own MMSI setting is not a number: <value>".
Result<OwnMmsi> read_own_mmsi(db::Connection& db);
Result<OwnMmsi> read_own_mmsi(AisSession& session);

// Sets or clears the setting, and takes the own flag off the vessel the previous setting
// marked; setting flags the new one. One transaction: on a failure nothing changed.
Status store_own_mmsi(const AisStore& store, OwnMmsi mmsi);

}  // namespace pelora
