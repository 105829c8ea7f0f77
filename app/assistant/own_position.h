// The own vessel's position as the assistant's tools need it: the latest AIS position
// of the own vessel, or the text that tells the user how to get one.
#pragma once

#include <string>

#include "app/lib/ui_language.h"
#include "core/ais/vessel_position.h"
#include "core/base/result.h"
#include "core/store/ais_store.h"

namespace pelora {

// A store failure keeps its own text; no position gives the localized "No own-vessel
// AIS position yet. …" text.
Result<VesselPosition> own_position_or_error(const AisStore& store, UiLanguage language);

// The localized text of a missing own position.
std::string no_own_position_text(UiLanguage language);

}  // namespace pelora
