// What the back end uses to talk to the page without being asked: app events (the
// assistant's "assistant-event") and channels that the page passed as a command
// argument (the update download's progress). Callable from any thread; delivery is in
// emission order, before any command answer sent later.
#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>

#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora::platform {

// Sends `payload` to every page listener of `name`. Fails when no page is open.
Status emit_event(std::string_view name, const Json& payload);
// The same for a payload whose members keep the order they were added in (a typed
// record such as the assistant's events, `kind` first).
Status emit_ordered_event(std::string_view name, const OrderedJson& payload);
// A template only so that a value that converts to both JSON types (a number, a braced
// list) still picks the overload above.
template <std::same_as<OrderedJson> Ordered>
Status emit_event(std::string_view name, const Ordered& payload) {
  return emit_ordered_event(name, payload);
}

// A channel the page created and passed in a command's arguments as {"__channel": id}.
// Copies address the same page channel.
class PageChannel {
 public:
  explicit PageChannel(std::uint64_t id) : id_(id) {}
  std::uint64_t id() const { return id_; }
  // Hands `message` to the channel's handler on the page. Fails when no page is open.
  Status send(const Json& message) const;
  // For records whose keys go out in declaration order (the download events).
  Status send_record(const OrderedJson& message) const;

 private:
  std::uint64_t id_;
};

// A `read::` style reader for a channel argument ({"__channel": id}).
Result<PageChannel> read_channel(const Json& value);

}  // namespace pelora::platform
