/*
 * Turns events and channel messages into script text and queues them from any thread for a drain
 * that runs them against the attached page. A sender builds its script on its own thread, and the
 * queue holds it as a closure. One mutex covers the queue, the drain flag and the sink pointer,
 * but it is released before deliveries run, so a delivery may itself push.
 */
#include "platform/page_outbox.h"

#include <utility>

#include "platform/main_loop.h"

namespace pelora::platform {

std::string escape_line_separators(std::string text) {
  static constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
  static constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest(text.data() + i, text.size() - i);
    if (rest.starts_with(kLineSeparator)) {
      out += "\\u2028";
      // With the loop's own increment this skips all three bytes of the separator.
      i += 2;
    } else if (rest.starts_with(kParagraphSeparator)) {
      out += "\\u2029";
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {

// `payload_text` is inserted as it is and must already be JSON; the name is encoded here. Event
// "tick" with payload 1 ends in ?.emit("tick",1), and the ?. skips the call when the page has no
// such object.
std::string event_script_for(std::string_view name, const std::string& payload_text) {
  return escape_line_separators("window." + std::string(kBridgeInternals) + "?.emit(" +
                                to_json_text(Json(std::string(name))) + "," + payload_text + ")");
}

}  // namespace

std::string event_script(std::string_view name, const Json& payload) {
  return event_script_for(name, to_json_text(payload));
}

std::string ordered_event_script(std::string_view name, const OrderedJson& payload) {
  return event_script_for(name, to_json_text(payload));
}

namespace {

std::string channel_call(std::uint64_t channel_id, const std::string& message_json) {
  return escape_line_separators("window." + std::string(kBridgeInternals) + "?.channel(" + std::to_string(channel_id) +
                                "," + message_json + ")");
}

}  // namespace

std::string channel_script(std::uint64_t channel_id, const Json& message) {
  return channel_call(channel_id, to_json_text(message));
}

std::string channel_record_script(std::uint64_t channel_id, const OrderedJson& message) {
  return channel_call(channel_id, to_json_text(message));
}

void PageOutbox::attach(PageSink* sink) {
  std::lock_guard lock(mutex_);
  sink_ = sink;
}

bool PageOutbox::attached() const {
  std::lock_guard lock(mutex_);
  return sink_ != nullptr;
}

void PageOutbox::push(Delivery delivery) {
  bool post = false;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(delivery));
    // exchange returns the old flag: the first push sees false and posts, later ones see true
    // until drain clears it.
    post = !std::exchange(drain_posted_, true);
  }
  // Posted outside the lock, because drain takes the same mutex.
  if (post) post_([this] { drain(); });
}

Status PageOutbox::queue_script(std::string script) {
  // The page can detach between this check and the drain, so the closure tests the sink again.
  if (!attached()) return fail("the page is not open");
  push([script = std::move(script)](PageSink* sink) {
    if (sink != nullptr) sink->run_script(script);
  });
  return {};
}

Status PageOutbox::emit_event(std::string_view name, const Json& payload) {
  return queue_script(event_script(name, payload));
}

Status PageOutbox::emit_ordered_event(std::string_view name, const OrderedJson& payload) {
  return queue_script(ordered_event_script(name, payload));
}

Status PageOutbox::send_channel(std::uint64_t channel_id, const Json& message) {
  return queue_script(channel_script(channel_id, message));
}

Status PageOutbox::send_channel_record(std::uint64_t channel_id, const OrderedJson& message) {
  return queue_script(channel_record_script(channel_id, message));
}

void PageOutbox::drain() {
  std::deque<Delivery> batch;
  PageSink* sink = nullptr;
  {
    std::lock_guard lock(mutex_);
    // The queue is emptied and the flag cleared under one lock, so a concurrent push either joins
    // this batch or posts a new drain; none is left stranded.
    batch.swap(queue_);
    drain_posted_ = false;
    sink = sink_;
  }
  // Deliveries pushed while this batch runs land in a fresh queue and a fresh drain,
  // which the main loop runs after this one: the order holds.
  for (auto& delivery : batch) delivery(sink);
}

PageOutbox& page_outbox() {
  // Never destroyed: detached tasks may still emit while the process ends.
  static auto* outbox = new PageOutbox([](std::function<void()> work) { post_to_main_loop(std::move(work)); });
  return *outbox;
}

}  // namespace pelora::platform
