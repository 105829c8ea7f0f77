// JSON text output that never throws: names from radio and text from servers may hold
// bytes that are not UTF-8; they become U+FFFD instead of failing a command's answer.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace pelora {

using Json = nlohmann::json;
// Keeps members in insertion order: typed records are written in declaration order.
using OrderedJson = nlohmann::ordered_json;

std::string to_json_text(const Json& value);
std::string to_json_text(const OrderedJson& value);

}  // namespace pelora
