#include "platform/webview/page_reply.h"

#include <utility>

namespace pelora::platform {

std::string reply_envelope(bool ok, std::string json) {
  // In the answer's own buffer: a track answer of megabytes is not copied again.
  json.insert(0, ok ? R"({"ok":true,"value":)" : R"({"ok":false,"error":)");
  json += '}';
  return json;
}

OutboxResponder::~OutboxResponder() {
  if (call_) finish(false, R"("command ended without an answer")");
}

void OutboxResponder::finish(bool ok, std::string json) {
  auto call = std::exchange(call_, nullptr);
  if (!call) return;
  // The delivery holds the only reference from here on: were one left on this thread, the
  // call could be released here, after the main loop has already delivered it.
  outbox_.push([call = std::move(call), text = reply_envelope(ok, std::move(json))](PageSink*) { call->finish(text); });
}

}  // namespace pelora::platform
