// Any body, cut in two anywhere, yields the same events as in one piece, and reading
// never fails on bytes from outside. The first byte picks the cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/assistant/event_stream_reader.h"

namespace {

std::vector<std::string> events_of(const std::vector<std::string_view>& pieces) {
  pelora::EventStreamReader reader(4096);
  std::vector<std::string> events;
  for (auto piece : pieces) {
    const auto outcome = reader.feed(piece, [&](pelora::Json& event) {
      events.push_back(pelora::to_json_text(event));
      return true;
    });
    if (outcome == pelora::EventStreamReader::Outcome::too_long) {
      events.emplace_back("too long");
      break;
    }
  }
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = body.empty() ? 0 : data[0] % (body.size() + 1);
  const auto whole = events_of({body});
  const auto split = events_of({body.substr(0, cut), body.substr(cut)});
  // The limit is checked after each piece, so only bodies that stay under it compare.
  const bool limited = (!whole.empty() && whole.back() == "too long") || (!split.empty() && split.back() == "too long");
  if (!limited && whole != split) std::abort();
  return 0;
}
