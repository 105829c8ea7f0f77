/*
 * Builds the JSON stored beside an answer from its in-memory record, with every key present even
 * when a value is absent, and a shorter form for errors.
 */
#include "app/assistant/message_meta.h"

namespace pelora {
namespace {

// Only an absent text becomes null; one that is present but empty stays an empty string.
Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

Json message_meta_json(const MessageMeta& meta) {
  return Json{
      {"cancelled", meta.cancelled},
      {"durationMs", meta.duration_ms},
      {"model", optional_text(meta.model)},
      {"stopReason", optional_text(meta.stop_reason)},
      {"usage",
       {
           {"cacheReadTokens", meta.usage.cache_read},
           {"cacheWriteTokens", meta.usage.cache_write},
           {"inputTokens", meta.usage.input},
           {"outputTokens", meta.usage.output},
           {"thinkingTokens", meta.usage.thinking},
       }},
  };
}

Json error_meta_json(std::uint64_t duration_ms) { return Json{{"durationMs", duration_ms}}; }

}  // namespace pelora
