// How a stored answer came about: model, stop reason, token usage, duration and
// whether the user cancelled it. Written once, with the answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/json_text.h"

namespace pelora {

// Token counters of one turn, summed over its gateway rounds.
struct TurnUsage {
  std::uint64_t input = 0;
  std::uint64_t output = 0;
  std::uint64_t cache_read = 0;
  std::uint64_t cache_write = 0;
  std::uint64_t thinking = 0;

  TurnUsage& operator+=(const TurnUsage& round) {
    input += round.input;
    output += round.output;
    cache_read += round.cache_read;
    cache_write += round.cache_write;
    thinking += round.thinking;
    return *this;
  }
  friend bool operator==(const TurnUsage&, const TurnUsage&) = default;
};

struct MessageMeta {
  bool cancelled = false;
  std::uint64_t duration_ms = 0;
  std::optional<std::string> model;
  std::optional<std::string> stop_reason;
  TurnUsage usage;
};

// The answer's meta: {"cancelled","durationMs","model","stopReason","usage":{…}}, keys
// ascending at both levels; an absent model or stop reason is null.
Json message_meta_json(const MessageMeta& meta);

// The meta of an "error" record: {"durationMs"} alone.
Json error_meta_json(std::uint64_t duration_ms);

}  // namespace pelora
