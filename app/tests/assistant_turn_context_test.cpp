/*
 * Checks the plain text that tells the model what the user has on screen, line by line. A map
 * context, a language, two optional stores and a clock go in; two opening lines come out, followed
 * by a line or block for each thing that is present. Most tests leave the stores out and fix the
 * clock, so the text depends on the map context alone.
 */
#include <gtest/gtest.h>

#include "app/assistant/assistant_state.h"
#include "app/assistant/turn_context.h"
#include "app/lib/setup.h"
#include "core/geo/sea_geometry.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

// Passed as the clock, so the first line reads 2026-03-05 07:09 on every run.
SystemTime fixed_now() {
  return std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} + std::chrono::hours(7) + std::chrono::minutes(9);
}

// Keeps empty lines and adds a last one if the text ends in a line break, so the line counts below
// also prove that it does not.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (true) {
    const std::size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end - from));
    if (end == std::string::npos) return lines;
    from = end + 1;
  }
}

// Null stores leave out the own-vessel and fishing-ground lines that the last test expects.
std::string context(const MapContext& map, UiLanguage language = UiLanguage::en) {
  return build_turn_context(map, language, nullptr, nullptr, fixed_now);
}

TEST(TurnContext, CentreOnlyGivesTimeLanguageAndCentre) {
  MapContext map;
  // LonLat takes the longitude first, while the text gives the latitude first.
  map.center = LonLat{106.5, 10.25};
  map.zoom = 7;
  const auto lines = lines_of(context(map));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Current context (UTC 2026-03-05 07:09; Vietnam and Thailand are UTC+7).");
  EXPECT_EQ(lines[1], "Interface language: English (en). Reply in this language.");
  EXPECT_EQ(lines[2],
            "Map centre in view: lat 10.25000, lon 106.50000 (" + format_position_dm(10.25, 106.5) + "), zoom 7.0.");
  // A centre without a zoom still gets its line, with the zoom written as 0.0.
  map.zoom.reset();
  EXPECT_TRUE(lines_of(context(map, UiLanguage::zh_tw))[2].ends_with("zoom 0.0."));
  EXPECT_EQ(lines_of(context(map, UiLanguage::zh_tw))[1],
            "Interface language: Traditional Chinese (zh-TW). Reply in this language.");
}

TEST(TurnContext, BoundsPickedDateAndDrawnZone) {
  MapContext map;
  // Written to three decimals and rounded: 105.12345 becomes 105.123 and 11.9996 becomes 12.000.
  map.bounds = LonLatBox{105.12345, 9.5, 107.0, 11.9996};
  map.picked = LonLat{106.0, 10.0};
  map.date = "2026-03-06";
  ZoneContext zone;
  // The zone has an id that looks saved, but drawn is true and decides the wording: the text calls
  // it not saved and gives no id.
  zone.id = "saved-1";
  zone.name = "Bãi A";
  zone.drawn = true;
  zone.ring = {{106.0, 10.0}, {106.1, 10.0}, {106.1, 10.1}};
  map.zone = zone;
  const auto lines = lines_of(context(map));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "Map bounds: west 105.123, south 9.500, east 107.000, north 12.000.");
  EXPECT_EQ(lines[3],
            "Point the user picked on the map: lat 10.00000, lon 106.00000 (" + format_position_dm(10, 106) + ").");
  EXPECT_EQ(lines[4], "Date selected on the map timeline: 2026-03-06.");
  // The figure after "about" is left out of both checks, so a change in how the area is worked out
  // or written does not fail here.
  EXPECT_TRUE(
      lines[5].starts_with("Zone attached to this chat: zone \"Bãi A\" the user is drawing on the map (not "
                           "saved), about "))
      << lines[5];
  EXPECT_TRUE(
      lines[5].ends_with(", 3 vertices. \"This zone\" refers to it; get_zone_conditions without zone_id "
                         "reads it."))
      << lines[5];
}

TEST(TurnContext, WorkspaceBlock) {
  WorkspaceContext workspace;
  // "Bad Id" is dropped whole, and chl, whose label is empty, appears by its id alone. Among the
  // species, Ca_Ngu goes for its capitals, a label equal to its id is not repeated, and the double
  // space in "Mực  ống" becomes one.
  workspace.ocean = {{"ocean-temp-depth", "Sea temperature", "°C", std::nullopt, std::nullopt},
                     {"Bad Id", "x", std::nullopt, std::nullopt, std::nullopt},
                     {"chl", "", std::nullopt, std::nullopt, std::nullopt}};
  // The sign is dropped, so -50 reads as 50 m; further down, 1.2 reads as "surface".
  workspace.depth = -50;
  workspace.species = {{"ca_thu", "ca_thu"}, {"Ca_Ngu", "Cá ngừ"}, {"muc", "Mực  ống"}};
  workspace.closures = false;
  workspace.preset = NamedId{"ws-tuna", "Câu cá ngừ"};
  workspace.options = ProposeOptions{{{"sst", "SST"}}};
  MapContext map;
  map.workspace = workspace;
  const auto lines = lines_of(context(map));
  const std::vector<std::string> block(lines.begin() + 2, lines.end());
  EXPECT_EQ(block, (std::vector<std::string>{
                       "Map workspace on screen:",
                       "- Ocean layers, top first: ocean-temp-depth (Sea temperature, °C); chl; depth 50 m.",
                       "- Fish species layers: ca_thu, muc (Mực ống).",
                       "- Weather layers: none.",
                       "- Fishing closures overlay: off.",
                       "- Workspace preset last picked: ws-tuna (Câu cá ngừ).",
                       "propose_map_view ocean_layers ids: sst (SST).",
                   }));

  workspace = WorkspaceContext();
  workspace.depth = 1.2;
  // Forty-five layers go in, and the line ends with l39: the list stops after forty, and the depth
  // still follows it.
  for (int i = 0; i < 45; ++i) workspace.ocean.push_back({"l" + std::to_string(i), "", {}, {}, {}});
  map.workspace = workspace;
  const auto surface = lines_of(context(map))[3];
  EXPECT_TRUE(surface.ends_with("l38; l39; depth surface.")) << surface;
}

TEST(TurnContext, StoresAddTheOwnVesselAndTheSpotCount) {
  // Declared before state and so destroyed after it, which means the stores are gone before the
  // folder that holds their files.
  testing::TempFolder folder;
  AppState state;
  SetupOptions options;
  options.user_data_dir = folder.path();
  ASSERT_TRUE(app_setup(state, options).ok());
  const auto lines = lines_of(
      build_turn_context(MapContext(), UiLanguage::vi, &state.assistant->ais, &state.assistant->spots, fixed_now));
  // Two opening lines and one for each store. An empty map context adds none, and stores without
  // data still report that they are empty.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Interface language: Vietnamese (vi). Reply in this language.");
  EXPECT_EQ(lines[2], "No own-vessel AIS position on this computer yet.");
  EXPECT_EQ(lines[3], "The fishing-ground book has 0 entries.");
}

}  // namespace
}  // namespace pelora
