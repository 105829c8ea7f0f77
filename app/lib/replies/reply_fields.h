// Two members that recur inside other replies: a source's `kind` and a proxied `status`.
#pragma once

#include <cstdint>

#include "app/lib/replies/json_writer.h"
#include "core/links/source_kind.h"

namespace pelora {

// "kind":"udp" | "tcp" | "serial" | "gpsd"
inline void write_source_kind_field(reply::ObjectWriter& object, SourceKind kind) {
  object.text("kind", source_kind_text(kind));
}

// "status":404, always a plain integer
inline void write_status_field(reply::ObjectWriter& object, std::uint16_t status) { object.integer("status", status); }

}  // namespace pelora
