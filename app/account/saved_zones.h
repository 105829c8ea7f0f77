// The user's saved fishing zones, kept on the account at the backend: listing (also
// for the assistant's zone tools), saving a drawn zone and archiving one. Zones pass
// through unchanged; only the size of what is sent is checked here.
#pragma once

#include <string>
#include <variant>

#include "app/account/auth_state.h"
#include "app/account/session.h"
#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"
#include "core/base/result.h"
#include "core/command/command.h"

namespace pelora {

inline constexpr std::size_t kMaxZonePoints = 1000;
inline constexpr std::size_t kMaxZoneNameChars = 128;
inline constexpr std::size_t kMaxZoneMetadataBytes = 16'384;

// Why a listing failed: the session (each caller says it its own way), or the
// backend's refusal already put into words for the language asked for.
using ZoneListFailure = std::variant<AccessFailure, std::string>;

// The account's zones as the backend lists them, in its order. A 200 whose body is not
// an object with a `result` list (a page, a cut body, JSON of another shape) fails as
// unreachable: only the backend's list can say there are none.
Result<Json, ZoneListFailure> fetch_saved_zones(AuthState& auth, UiLanguage language);

// The POST body for a drawn zone (keys ascending), or the English refusal text.
Result<Json> zone_request_body(const Json& zone);

// {signedIn, zones}; signed out is {false, []}, not a failure.
std::optional<Answer> pelora_zones_list(AppState& state, const CommandArgs& args, const SharedReply& reply);
// The saved zone as the backend returns it: an object with a text `id`.
std::optional<Answer> pelora_zone_create(AppState& state, const CommandArgs& args, const SharedReply& reply);
// true once the backend archived the zone (its body unread, but whole).
std::optional<Answer> pelora_zone_archive(AppState& state, const CommandArgs& args, const SharedReply& reply);

}  // namespace pelora
