// What the map shows when the user asks the assistant something: the `context` member
// of a ChatRequest, with the zone and the map setup on screen.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json_text.h"
#include "core/base/result.h"
#include "core/geo/sea_geometry.h"  // LonLat

namespace pelora {

using LonLatBox = std::array<double, 4>;  // west, south, east, north

struct NamedId {
  std::string id;
  std::string name;
};

struct WorkspaceLayer {
  std::string id;
  std::string name;
  std::optional<std::string> unit;
  std::optional<std::string> presentation;
  std::optional<std::string> depth;
};

// What a proposed map setup may switch on.
struct ProposeOptions {
  std::vector<NamedId> ocean;
};

struct WorkspaceContext {
  std::vector<WorkspaceLayer> ocean;  // top layer first
  std::optional<double> depth;
  std::vector<NamedId> species;
  std::vector<NamedId> weather;
  std::optional<bool> closures;
  std::optional<NamedId> preset;
  std::optional<ProposeOptions> options;
};

struct ZoneContext {
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::vector<LonLat> ring;
  bool drawn = false;  // drawn on the map and not saved
};

struct MapContext {
  std::optional<LonLat> center;
  std::optional<double> zoom;
  std::optional<LonLatBox> bounds;
  std::optional<LonLat> picked;
  std::optional<std::string> date;
  std::optional<ZoneContext> zone;
  std::optional<WorkspaceContext> workspace;  // none also when it could not be read
};

Result<NamedId> read_named_id(const Json& value);
Result<WorkspaceLayer> read_workspace_layer(const Json& value);
Result<ProposeOptions> read_propose_options(const Json& value);
Result<WorkspaceContext> read_workspace_context(const Json& value);
Result<ZoneContext> read_zone_context(const Json& value);
// The `context` member of a ChatRequest. A workspace that cannot be read is dropped
// silently: the question still goes on without it.
Result<MapContext> map_context_from_value(const Json& value);

}  // namespace pelora
