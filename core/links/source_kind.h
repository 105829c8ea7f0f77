// The four kinds of AIS source; their lower-case texts appear in the links
// configuration file, its command argument and the links status.
#pragma once

#include <string_view>

namespace pelora {

enum class SourceKind { udp, tcp, serial, gpsd };

constexpr std::string_view source_kind_text(SourceKind kind) {
  switch (kind) {
    case SourceKind::udp:
      return "udp";
    case SourceKind::tcp:
      return "tcp";
    case SourceKind::serial:
      return "serial";
    case SourceKind::gpsd:
      return "gpsd";
  }
  return "udp";
}

}  // namespace pelora
