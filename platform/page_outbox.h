// The one road from the native side to the page: command answers, app events and
// channel messages all pass through this first-in-first-out queue and are delivered on
// the main thread in the order they were pushed, so an answer never overtakes an event
// emitted before it (the assistant's reply comes after every event of its turn).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora::platform {

// Where deliveries end up: the web view in the application, a recorder in tests.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // Runs a script in the page's top frame; the result is not awaited.
  virtual void run_script(std::string script) = 0;
};

// The name of the bridge's internals object on the page's window.
inline constexpr std::string_view kBridgeInternals = "__PELORA_INTERNALS__";

// Script texts that hand a value to the shim; U+2028 and U+2029 are escaped so that no
// engine reads them as line ends inside the literal.
std::string event_script(std::string_view name, const Json& payload);
std::string ordered_event_script(std::string_view name, const OrderedJson& payload);
std::string channel_script(std::uint64_t channel_id, const Json& message);
std::string channel_record_script(std::uint64_t channel_id, const OrderedJson& message);
std::string escape_line_separators(std::string text);

class PageOutbox {
 public:
  using Delivery = std::function<void(PageSink*)>;
  using Poster = std::function<void(std::function<void()>)>;

  // `post` schedules work on the main thread (never inline).
  explicit PageOutbox(Poster post) : post_(std::move(post)) {}
  PageOutbox(const PageOutbox&) = delete;
  PageOutbox& operator=(const PageOutbox&) = delete;

  // Main thread: the page that receives events and channel messages; null detaches.
  void attach(PageSink* sink);

  // Any thread. The delivery runs on the main thread with the attached sink (or null).
  void push(Delivery delivery);

  // Any thread. Fails when no page is attached; callers ignore the failure.
  Status emit_event(std::string_view name, const Json& payload);
  Status emit_ordered_event(std::string_view name, const OrderedJson& payload);
  Status send_channel(std::uint64_t channel_id, const Json& message);
  // A record whose keys go out in declaration order.
  Status send_channel_record(std::uint64_t channel_id, const OrderedJson& message);

  // Main thread: runs every delivery queued so far, in order.
  void drain();

 private:
  bool attached() const;
  // Queues a script for the attached page; fails when none is attached.
  Status queue_script(std::string script);

  Poster post_;
  mutable std::mutex mutex_;
  std::deque<Delivery> queue_;  // guarded by mutex_
  bool drain_posted_ = false;   // guarded by mutex_
  PageSink* sink_ = nullptr;    // guarded by mutex_; only dereferenced on the main thread
};

// The process's outbox, draining on the GLib main loop.
PageOutbox& page_outbox();

}  // namespace pelora::platform
