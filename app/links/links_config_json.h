// LinksConfig as JSON: read from ais-links.json or from the `config` argument, written
// as the file's pretty form or as a compact answer. Members in declaration order, every
// member present, absent optional values as null.
//
// Reading follows the page arguments' rule set (app/lib/json_read.h) with what the file
// adds: a member given twice is refused, a record may also be an array of its member
// values in declaration order (missing trailing members take their defaults), and a
// `kind` may be written as {"udp": null}.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/json_text.h"
#include "core/base/result.h"
#include "core/links/links_config.h"

namespace pelora {

// The `config` argument of ais_links_set_config; a reason text without position.
Result<LinksConfig> links_config_from_value(const Json& value);
// The `sources` member's list reader.
Result<std::vector<ManualSource>> manual_sources_from_value(const Json& value);

// The whole text of ais-links.json: one JSON value and nothing after it but white space.
// The reason names the line and column of the fault; text nested deeper than JSON from
// outside may be is refused before it is parsed.
Result<LinksConfig> links_config_from_text(std::string_view text);

OrderedJson links_config_json(const LinksConfig& config);
// Two-space pretty form, no line break after the final brace.
std::string links_config_file_text(const LinksConfig& config);

}  // namespace pelora
