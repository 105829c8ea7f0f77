/*
 * Builds the JSON that tells the model which tools it may call and with which arguments. Small
 * helpers put together JSON Schema pieces, build_tool_definitions joins them into one entry per
 * tool, and tool_request_form recasts those entries as function tools. is_catalogue_tool answers
 * from kToolNames and not from the built entries, so a tool added here needs its name there as
 * well, or its calls are answered as unknown. The descriptions are read by the model at run time,
 * so rewording one can change how the tool gets used.
 */
#include "app/assistant/tool_catalogue.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelora {
namespace {

using Param = std::pair<const char*, Json>;

// An empty description leaves the key out altogether: number() gives just {"type":"number"}.
Json typed(const char* type, std::string_view description = {}) {
  Json schema = {{"type", type}};
  if (!description.empty()) schema["description"] = std::string(description);
  return schema;
}

// In JSON Schema "number" takes fractions and "integer" does not, so coordinates and depths use
// the first, and spot ids, ratings and limits the second.
Json number(std::string_view description = {}) { return typed("number", description); }
Json text(std::string_view description = {}) { return typed("string", description); }
Json boolean(std::string_view description = {}) { return typed("boolean", description); }
Json integer(std::string_view description = {}) { return typed("integer", description); }

Json text_list(std::string_view description = {}) {
  Json schema = typed("array", description);
  schema["items"] = {{"type", "string"}};
  return schema;
}

// Adds the list to a schema that already has its type and description, so enumerated(text(),
// {"bar", "line"}) gives {"type":"string","enum":["bar","line"]}. The values are copied into
// strings, so the views need to live only for the call.
Json enumerated(Json schema, std::vector<std::string_view> values) {
  Json list = Json::array();
  for (auto value : values) list.push_back(std::string(value));
  schema["enum"] = std::move(list);
  return schema;
}

// Both ends are allowed: JSON Schema's minimum and maximum include the bound itself.
Json rating(std::string_view description = {}) {
  Json schema = integer(description);
  schema["minimum"] = 1;
  schema["maximum"] = 5;
  return schema;
}

// The argument object of a tool. "properties" starts as an empty object so that a tool without
// arguments still has a valid schema, and "required" is left out when nothing is required.
// parameters({{"id", integer()}}, {"id"}) gives an object with the one property id, no further
// members allowed, and "required":["id"]. A name in `required` is not checked against `params`, so
// a misspelt one would demand a member that the schema forbids.
Json parameters(std::vector<Param> params, std::vector<std::string_view> required = {}) {
  Json schema = {{"type", "object"}, {"properties", Json::object()}, {"additionalProperties", false}};
  for (auto& [name, param] : params) schema["properties"][name] = std::move(param);
  if (!required.empty()) {
    schema["required"] = Json::array();
    for (auto name : required) schema["required"].push_back(std::string(name));
  }
  return schema;
}

// These three key names are the ones tool_request_form looks up; rename them in both places or the
// request carries null.
Json tool(std::string_view name, std::string_view description, Json schema) {
  return {{"name", std::string(name)}, {"description", std::string(description)}, {"input_schema", std::move(schema)}};
}

// The rule for an empty zone_id is stated again in that parameter's own description below; change
// the two together.
constexpr std::string_view kZoneConditions =
    "Pelora data for a whole fishing zone (a polygon): per-species habitat suitability inside the zone (mean and max "
    "habitat score, share of high-suitability area, the nearest high-suitability habitat from the zone centre and "
    "whether it lies inside the zone), sea-condition statistics over the zone (depth, temperature, salinity, "
    "current, waves, chlorophyll) and the legal closures overlapping it. The scores estimate habitat suitability, "
    "not a probability of fish. Leave zone_id empty for the chat's attached zone; pass a zone_id from "
    "list_fishing_zones for any other saved zone.";

// "At most once per answer" has a counterpart in tool_calls.h: the failure text
// kOneProposalPerAnswer, which the page shows in a wording of its own.
constexpr std::string_view kProposeMapView =
    "Offer the user a map setup to apply with one click: a workspace preset, Ocean layers, fish species layers, "
    "weather layers, a timeline day and/or a place to look. The setup is shown under your answer as a card with "
    "Apply, View and Dismiss buttons; nothing changes until the user presses Apply. Call it at the end of an answer "
    "that recommends layers, a preset, a day or a place to look, with only what the answer recommends. At most once "
    "per answer. Not for questions that need no map change. Use only ids from the workspace context (ocean_layers) "
    "or this schema. Never say that the setup was applied or that the map changed: say that the user can apply it "
    "with the button.";

// Describes the presets by id, while the allowed values come from kWorkspacePresetIds. Nothing
// ties the two, so a preset added there is offered without an explanation until it gets a sentence
// here.
constexpr std::string_view kPreset =
    "Workspace preset; it replaces the Ocean layers, species and weather on screen. ws-tuna: sea temperature, "
    "chlorophyll edges, eddies, currents; both tuna species. ws-small-pelagic: chlorophyll, temperature lines, "
    "currents; small pelagics. ws-squid: night squid: chlorophyll, thermal fronts; squid. ws-weather: safety: "
    "waves, currents, wind gusts, rain radar. ws-boundaries: fishing closures, sea boundaries, depth contours.";

// Six of these ids also exist in get_fishing_conditions, which makes the two sets easy to mix up.
// Squid is where they part: one layer `muc` here, but `muc_noi` and `muc_day` there, and
// `ca_nuc_suong` has no layer in this list. The enum in build_tool_definitions repeats the seven
// ids and has to change with this text.
constexpr std::string_view kSpecies =
    "Fish species map layers: ca_noi_nho (small pelagics), ca_ngu_dai_duong (bigeye tuna), ca_ngu_vay_vang "
    "(yellowfin tuna), ca_thu (Spanish mackerel), ca_chich (coastal small pelagics), muc (squid), ca_bac_ma "
    "(Indo-Pacific mackerel). These are map layer ids, not the species ids of get_fishing_conditions. The whole set "
    "to show, like ocean_layers.";

// The schema of an object inside an array. Unlike `parameters` it does not forbid further members,
// and it writes "required" even when the list is empty, so callers pass at least one name.
Json object_items(std::vector<Param> properties, std::vector<std::string_view> required) {
  Json schema = {{"type", "object"}, {"properties", Json::object()}, {"required", Json::array()}};
  for (auto& [name, property] : properties) schema["properties"][name] = std::move(property);
  for (auto name : required) schema["required"].push_back(std::string(name));
  return schema;
}

// Has no description parameter; a caller that needs one sets the key afterwards, as the chart's
// `x` does.
Json array_of(Json items) { return {{"type", "array"}, {"items", std::move(items)}}; }

}  // namespace

// Compares whole names with case, so "Show_Map" is not found. handle_tool_call asks this before it
// uses the dispatcher, which means a name missing from kToolNames never reaches an executor, even
// if the table has a row for it.
bool is_catalogue_tool(std::string_view name) {
  return std::find(kToolNames.begin(), kToolNames.end(), name) != kToolNames.end();
}

// Returns the entries in the order they are pushed, in the "input_schema" form. Defaults and most
// limits stand only in the descriptions, so they have to be kept equal to what the executors do.
Json build_tool_definitions() {
  Json tools = Json::array();
  tools.push_back(tool(
      "get_own_vessel_position",
      "Current own-vessel position from AIS stored on this computer: coordinates, COG, SOG, heading, report time and "
      "age in minutes. Use when the user asks where the vessel is, or when the vessel position is needed for "
      "distances or saving a fishing ground.",
      parameters({})));
  // The default of 20 and the maximum of 200 are words for the model; the schema itself has no
  // "maximum" here, so a radius of 500 still fits it.
  tools.push_back(tool("list_nearby_vessels",
                       "Other AIS vessels around the own vessel (or a given point), with distance in nautical miles "
                       "and bearing.",
                       parameters({{"radius_nm", number("Search radius in nautical miles. Default 20, max 200.")},
                                   {"max_age_minutes", number("Only vessels reporting within this many minutes. "
                                                              "Default 120.")},
                                   {"lat", number("Search centre (default: own vessel position).")},
                                   {"lon", number()}})));
  // No argument is required, since leaving the coordinates out is the way to ask for the own
  // vessel's position. The species ids are listed in prose without an enum, so the schema accepts
  // any text, and the note on `tuna` steers the model away from an id that does not exist.
  tools.push_back(tool(
      "get_fishing_conditions",
      "Per-species habitat suitability (suitability level, habitat score, nearest high-suitability habitat; an "
      "estimate from satellite and ocean-model data, not a probability of fish) and sea conditions (depth, "
      "temperature, salinity, current...) at a point from Pelora data. Leave coordinates empty to use the own vessel "
      "position.",
      parameters(
          {{"lat", number()},
           {"lon", number()},
           {"use_own_position", boolean("Use the own vessel position.")},
           {"date", text("Date YYYY-MM-DD, default latest.")},
           {"species_ids",
            text_list("Pelora species ids: ca_ngu_vay_vang (yellowfin tuna), ca_ngu_dai_duong (bigeye tuna), ca_thu "
                      "(Spanish mackerel), ca_bac_ma (Indo-Pacific mackerel, pla thu), ca_nuc_suong (round scad), "
                      "ca_noi_nho (small pelagics), ca_chich (coastal sardine), muc_noi (surface squid), muc_day "
                      "(bottom squid). There is no `tuna` id: for tuna in general pass both ca_ngu_vay_vang and "
                      "ca_ngu_dai_duong. Empty for all.")}})));
  // Its species text points to get_fishing_conditions for the ids, and its zone ids come from
  // list_fishing_zones, so it relies on both tools being offered along with it.
  tools.push_back(tool(
      "get_zone_conditions", kZoneConditions,
      parameters({{"zone_id", text("Saved zone id from list_fishing_zones. Empty: the zone attached to the chat.")},
                  {"date", text("Date YYYY-MM-DD, default latest.")},
                  {"species_ids", text_list("Pelora species ids as in get_fishing_conditions. Empty for all.")}})));
  tools.push_back(tool("list_fishing_zones",
                       "Fishing zones saved on the user's Pelora account (the zones of the zone panel): id, name, "
                       "area, centre, note. Needs the Pelora sign-in.",
                       parameters({})));
  // The default, active and upcoming together, has no enum value of its own: the model gets it by
  // leaving `status` out. Inactive closures can be asked for only through "all".
  tools.push_back(tool(
      "get_fishing_closures",
      "Legal fishing closures (spawning, breeding and nursery bans) from Pelora regulations data: name, country and "
      "sea, status on the date (active, upcoming, inactive), dates and yearly season, protected species, banned and "
      "exempt gears, boundary precision and the official source. Use for questions about fishing bans, closed "
      "seasons and where fishing is allowed.",
      parameters({{"date", text("Date YYYY-MM-DD, default today.")},
                  {"status", enumerated(text("Default: active and upcoming."), {"active", "upcoming", "all"})},
                  {"in_view", boolean("Only closures overlapping the map area in view.")}})));
  // Meant to be called in two steps: a search by `query`, then one article by the id that search
  // returned. Neither is required, as a call without arguments asks for the table of contents.
  tools.push_back(tool(
      "app_guide",
      "Search the Pelora user guide: how to use the app (map, layers with their colours and units, species profiles, "
      "weather and alerts, tools such as drawing and saving zones, AIS setup, units). Pass a few short keywords as "
      "query (any app language; English keywords match every language), or article_id to read one article in full. "
      "Without arguments it returns the table of contents.",
      parameters({{"query", text(R"(2-6 keywords, e.g. "draw save zone" or "chlorophyll unit".)")},
                  {"article_id", text("Article id from an earlier app_guide result.")}})));
  // Only the name is required, because the position can come in two ways, as lat and lon or
  // through use_own_position, and this schema does not express that choice.
  tools.push_back(tool("save_fishing_spot",
                       "Save a fishing ground to the book on this computer. Use use_own_position=true to save exactly "
                       "the current vessel position.",
                       parameters({{"name", text("Short memorable name, in the reply language.")},
                                   {"lat", number()},
                                   {"lon", number()},
                                   {"use_own_position", boolean()},
                                   {"species", text_list("Species caught or targeted.")},
                                   {"depth_m", number("Depth in metres, positive.")},
                                   {"rating", rating("Rating 1-5.")},
                                   {"note", text()}},
                                  {"name"})));
  // Everything but the id is optional, and a field left out keeps its value. There is no
  // use_own_position as in save_fishing_spot, so moving a spot to the vessel takes explicit
  // coordinates.
  tools.push_back(tool("update_fishing_spot", "Edit a saved fishing ground (only the fields sent change).",
                       parameters({{"id", integer()},
                                   {"name", text()},
                                   {"lat", number()},
                                   {"lon", number()},
                                   {"species", text_list()},
                                   {"depth_m", number()},
                                   {"rating", rating()},
                                   {"note", text()}},
                                  {"id"})));
  // The condition that the user clearly asks is an instruction in the description; the call has no
  // confirmation argument.
  tools.push_back(tool("delete_fishing_spot", "Delete a saved fishing ground. Only when the user clearly asks.",
                       parameters({{"id", integer()}}, {"id"})));
  tools.push_back(tool("list_fishing_spots",
                       "Saved fishing grounds, sorted by distance from the own vessel (or a given point), with "
                       "nautical miles and bearing.",
                       parameters({{"query", text("Filter by name, species or note.")},
                                   {"lat", number()},
                                   {"lon", number()},
                                   {"limit", integer("Default 20.")}})));
  // Labels may mix text and numbers, so years can be sent as 2021 or "2021".
  Json x_items = {{"type", Json::array({"string", "number"})}};
  // null is allowed so that a gap keeps its place: with x ["Mon","Tue","Wed"], the data [3,null,5]
  // leaves Tue empty, while [3,5] would put 5 on Tue. A series may come without a name, but not
  // without data.
  Json series_items =
      object_items({{"name", text()}, {"data", array_of({{"type", Json::array({"number", "null"})}})}}, {"data"});
  tools.push_back(tool("show_chart",
                       "Draw a chart inside the chat. x holds the category or date labels; each series has one value "
                       "per x label (null for gaps). Use kind=pie with one series for shares.",
                       parameters({{"title", text()},
                                   {"kind", enumerated(text(), {"bar", "line", "area", "scatter", "pie"})},
                                   {"x",
                                    [&] {
                                      // The description is added here because array_of sets only
                                      // the type and the items; the lambda runs once, in place.
                                      Json schema = array_of(x_items);
                                      schema["description"] = "Labels along the x axis (or pie slices).";
                                      return schema;
                                    }()},
                                   {"series", array_of(series_items)},
                                   {"x_label", text()},
                                   {"y_label", text()},
                                   {"unit", text()}},
                                  {"title", "kind", "series"})));
  // A point needs only its coordinates; `label` and `kind` may be left out.
  Json point_items = object_items({{"lat", number()},
                                   {"lon", number()},
                                   {"label", text()},
                                   {"kind", enumerated(text(), {"own", "vessel", "spot", "hotspot", "point"})}},
                                  {"lat", "lon"});
  // Each coordinate pair is a bare array of numbers, so its order and length are not in the
  // schema; only the tool's description says [lon, lat]. That is the reverse of how a point is
  // usually written: lat 10.5, lon 107.2 becomes [107.2, 10.5] in a line.
  Json line_items = object_items({{"label", text()}, {"coords", array_of(array_of({{"type", "number"}}))}}, {"coords"});
  tools.push_back(tool(
      "show_map",
      "Draw a mini map card inside the chat with labelled points (kind: own, vessel, spot, hotspot, "
      "point) and optional lines (coords as [lon, lat]). The user can show it on the main map.",
      parameters({{"title", text()}, {"points", array_of(point_items)}, {"lines", array_of(line_items)}}, {"title"})));
  // The default zoom is 9 here but 8 for the centre of a proposal; the two are separate settings.
  tools.push_back(
      tool("show_on_map", "Move the map to a point (with a temporary label) for the user to see.",
           parameters({{"lat", number()}, {"lon", number()}, {"zoom", number("Default 9.")}, {"label", text()}},
                      {"lat", "lon"})));

  // No enum, since the valid ids come from the workspace context and are not known here. The list
  // is a whole set and not an addition: with layers A and B on screen, adding C means sending A, B
  // and C.
  Json ocean_layers = text_list(
      "Ocean layer ids from the workspace context (\"propose_map_view ocean_layers ids\"). The whole set to show: it "
      "replaces the Ocean layers on screen (with a preset, they are added to the preset's); the ones already on "
      "screen keep their settings and depth. To add one layer, list the on-screen ids too.");
  ocean_layers["maxItems"] = 6;
  // Built with `typed` and not text_list because the items carry an enum. Unlike the ocean and
  // weather lists, it has no maxItems.
  Json species = typed("array", kSpecies);
  species["items"] = enumerated(
      text(), {"ca_noi_nho", "ca_ngu_dai_duong", "ca_ngu_vay_vang", "ca_thu", "ca_chich", "muc", "ca_bac_ma"});
  Json weather = typed("array",
                       "Weather map layers: wave-heights, swell-heights, wind-speeds, wind-gusts, radar (rain radar), "
                       "precip (rain), satellite-geocolor (satellite), tropical-cyclones (storms), lightning-strikes, "
                       "pressure-msl. The whole set to show, like ocean_layers.");
  // The ten ids stand in the description above and again here; an id added to only one of them is
  // either unexplained or refused by the schema.
  weather["items"] =
      enumerated(text(), {"wave-heights", "swell-heights", "wind-speeds", "wind-gusts", "radar", "precip",
                          "satellite-geocolor", "tropical-cyclones", "lightning-strikes", "pressure-msl"});
  weather["maxItems"] = 4;
  // Made with `parameters`, so it forbids further members. Its lat and lon are required only when
  // a centre is sent, as `center` itself is optional.
  Json center = parameters({{"lat", number()}, {"lon", number()}, {"zoom", number("Default 8.")}}, {"lat", "lon"});
  center["description"] = "Place to look: the View button flies there.";
  // Only title and reason are required, so a proposal may change as little as one layer or the
  // day. The day range counts both ends: on the 10th it runs from the 7th to the 17th, 11 days.
  // The prepared schemas are moved in, so the locals above must not be used after this call.
  tools.push_back(tool(
      "propose_map_view", kProposeMapView,
      parameters({{"title", text("Short action in the reply language, e.g. \"Bật bộ mẫu Câu cá ngừ + lớp Diệp "
                                 "lục\". Max 80 characters.")},
                  {"reason", text("Why, in one or two short sentences in the reply language.")},
                  {"preset", enumerated(text(kPreset), {kWorkspacePresetIds.begin(), kWorkspacePresetIds.end()})},
                  {"ocean_layers", std::move(ocean_layers)},
                  {"species", std::move(species)},
                  {"weather_layers", std::move(weather)},
                  {"date", text("Timeline day YYYY-MM-DD (local): from 3 days ago to 7 days ahead, the days the map's "
                                "timeline shows. Leave it out for any other day.")},
                  {"center", std::move(center)}},
                 {"title", "reason"})));
  return tools;
}

// Turns each {name, description, input_schema} entry into {type, name, description, parameters},
// keeping the order and leaving `definitions` as it was. The schema itself passes through
// unchanged, only under another key.
Json tool_request_form(const Json& definitions) {
  Json tools = Json::array();
  for (const Json& definition : definitions) {
    // Checks for the key first because `definition` is const and cannot gain a missing one; an
    // absent member is sent as null.
    auto member = [&](const char* key) { return definition.contains(key) ? definition[key] : Json(nullptr); };
    tools.push_back({{"type", "function"},
                     {"name", member("name")},
                     {"description", member("description")},
                     {"parameters", member("input_schema")}});
  }
  return tools;
}

}  // namespace pelora
