/*
 * Builds the map context from the inside out: small records such as NamedId have their own
 * readers, which the workspace and zone readers use as member readers, and map_context_from_value
 * joins the results. A failure inside travels up unchanged through these layers, so the reason
 * names the innermost value and not the path to it. Only the workspace member stops it.
 */
#include "app/lib/records/map_context.h"

#include "app/lib/record_reader.h"

namespace pelora {

namespace member = read::member;

Result<NamedId> read_named_id(const Json& value) {
  NamedId out;
  // Both members may be absent, so an empty object gives a NamedId with two empty strings.
  auto read = read::read_record(value, "NamedId",
                                {member::defaulted("id", out.id, read::text),  //
                                 member::defaulted("name", out.name, read::text)});
  if (!read) return fail(std::move(read).error());
  return out;
}

Result<WorkspaceLayer> read_workspace_layer(const Json& value) {
  WorkspaceLayer out;
  auto read = read::read_record(
      value, "WorkspaceLayer",
      {member::defaulted("id", out.id, read::text), member::defaulted("name", out.name, read::text),
       member::optional("unit", out.unit, read::text), member::optional("presentation", out.presentation, read::text),
       member::optional("depth", out.depth, read::text)});
  if (!read) return fail(std::move(read).error());
  return out;
}

namespace {

// Gives the list reader the one-argument form that a member's reader needs.
Result<std::vector<NamedId>> named_ids(const Json& value) { return read::list(value, read_named_id); }

}  // namespace

Result<ProposeOptions> read_propose_options(const Json& value) {
  ProposeOptions out;
  auto read = read::read_record(value, "ProposeOptions", {member::defaulted("ocean", out.ocean, named_ids)});
  if (!read) return fail(std::move(read).error());
  return out;
}

Result<WorkspaceContext> read_workspace_context(const Json& value) {
  WorkspaceContext out;
  auto layers = [](const Json& v) { return read::list(v, read_workspace_layer); };
  // Lists that are absent stay empty, but a null list fails the whole workspace, whereas a null
  // depth, closures, preset or options just gives none.
  auto read = read::read_record(
      value, "WorkspaceContext",
      {member::defaulted("ocean", out.ocean, layers), member::optional("depth", out.depth, read::number),
       member::defaulted("species", out.species, named_ids), member::defaulted("weather", out.weather, named_ids),
       member::optional("closures", out.closures, read::boolean), member::optional("preset", out.preset, read_named_id),
       member::optional("options", out.options, read_propose_options)});
  if (!read) return fail(std::move(read).error());
  return out;
}

Result<ZoneContext> read_zone_context(const Json& value) {
  ZoneContext out;
  // Each point must be an array of exactly two numbers. Neither the number of points nor their
  // range is checked, so an empty ring is accepted.
  auto ring = [](const Json& v) { return read::list(v, read::pair); };
  auto read = read::read_record(
      value, "ZoneContext",
      {member::optional("id", out.id, read::text), member::optional("name", out.name, read::text),
       member::required("ring", out.ring, ring), member::defaulted("drawn", out.drawn, read::boolean)});
  if (!read) return fail(std::move(read).error());
  return out;
}

Result<MapContext> map_context_from_value(const Json& value) {
  MapContext out;
  // A layer whose id is a number fails its list and then the workspace, which lenient turns into
  // none here. The same mistake in the zone's id fails the whole context, because zone is merely
  // optional.
  auto read = read::read_record(
      value, "MapContext",
      {member::optional("center", out.center, read::pair), member::optional("zoom", out.zoom, read::number),
       member::optional("bounds", out.bounds, read::box), member::optional("picked", out.picked, read::pair),
       member::optional("date", out.date, read::text), member::optional("zone", out.zone, read_zone_context),
       member::lenient("workspace", out.workspace, read_workspace_context)});
  if (!read) return fail(std::move(read).error());
  return out;
}

}  // namespace pelora
