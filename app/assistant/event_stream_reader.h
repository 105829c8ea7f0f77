// The reader of a server-sent event stream: body pieces go in as they arrive, cut
// anywhere (inside a line, a separator or a multi-byte character); each complete event
// comes out as the JSON of its data lines. Nothing here touches the network.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/base/json_text.h"

namespace pelora {

class EventStreamReader {
 public:
  // One event may not grow past this while it waits for its closing blank line: a
  // stream that never sends one would otherwise fill the memory for minutes.
  static constexpr std::size_t kMaxPendingEvent = 8 * 1024 * 1024;

  enum class Outcome {
    more,      // every complete event was handed over; waiting for the next piece
    stopped,   // the handler asked for no more events
    too_long,  // the unfinished event passed kMaxPendingEvent
  };

  // Gets one event's JSON; false stops the reading (the rest of the piece is dropped).
  using EventHandler = std::function<bool(Json& event)>;

  explicit EventStreamReader(std::size_t max_pending = kMaxPendingEvent) : max_pending_(max_pending) {}

  // Appends a piece and hands over every event it completes, in order. Events without
  // a data line, or whose data is not JSON (an end marker such as "[DONE]"), are skipped.
  Outcome feed(std::string_view piece, const EventHandler& on_event);

  std::size_t pending_bytes() const { return buffer_.size() - start_; }

 private:
  std::string buffer_;
  std::size_t start_ = 0;    // the unread part begins here
  std::size_t scanned_ = 0;  // no separator begins before this offset (from start_)
  std::size_t max_pending_;
};

// The JSON of one event's text: the values of its "data:" lines (leading white space
// removed) joined with "\n", after invalid UTF-8 was replaced and carriage returns
// removed; discarded when there is no data line or the data is not JSON.
Json event_data_json(std::string_view event_text);

}  // namespace pelora
