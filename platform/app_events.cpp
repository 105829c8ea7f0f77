/*
 * Passes events and channel messages on to the shared page outbox, and reads the channel id that
 * such messages carry from a command argument.
 */
#include "platform/app_events.h"

#include "platform/page_outbox.h"

namespace pelora::platform {

Status emit_event(std::string_view name, const Json& payload) { return page_outbox().emit_event(name, payload); }

Status emit_ordered_event(std::string_view name, const OrderedJson& payload) {
  return page_outbox().emit_ordered_event(name, payload);
}

Status PageChannel::send(const Json& message) const { return page_outbox().send_channel(id_, message); }

Status PageChannel::send_record(const OrderedJson& message) const {
  return page_outbox().send_channel_record(id_, message);
}

Result<PageChannel> read_channel(const Json& value) {
  // An object with a further key is refused; parsed from text, {"__channel": 7} gives channel 7,
  // while -1, 7.0 and "7" fail.
  if (value.is_object() && value.size() == 1) {
    const auto it = value.find("__channel");
    if (it != value.end() && it->is_number_unsigned()) return PageChannel(it->get<std::uint64_t>());
  }
  return fail("invalid type: expected a channel");
}

}  // namespace pelora::platform
