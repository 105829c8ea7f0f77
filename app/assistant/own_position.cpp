/*
 * Looks up the own vessel's latest AIS position and turns a missing one into an error in the
 * user's language, so a caller has a single failure path to handle.
 */
#include "app/assistant/own_position.h"

#include "core/store/vessel_positions.h"

namespace pelora {
namespace {

constexpr LocalizedTexts kNoOwnPosition{
    "Chưa có vị trí AIS của tàu mình. Gán MMSI tàu mình hoặc bật nhận AIS (UDP/NMEA) trong mục Lịch sử AIS.",
    "No own-vessel AIS position yet. Set the own-vessel MMSI or start AIS input (UDP/NMEA) in AIS history.",
    "ยังไม่มีตำแหน่ง AIS ของเรือเรา กำหนด MMSI เรือของเรา หรือเปิดรับ AIS (UDP/NMEA) ในประวัติ AIS"};

}  // namespace

std::string no_own_position_text(UiLanguage language) { return kNoOwnPosition.pick(language); }

Result<VesselPosition> own_position_or_error(const AisStore& store, UiLanguage language) {
  auto own = latest_own_vessel_position(store);
  if (!own) return fail(std::move(own).error());
  // The lookup worked but found nothing: the outer level carries a failure, the inner one an
  // absence.
  if (!*own) return fail(no_own_position_text(language));
  return std::move(**own);
}

}  // namespace pelora
