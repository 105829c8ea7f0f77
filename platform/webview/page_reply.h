// Answering a page call: the bridge's Responder, which carries a command's answer from
// whichever thread gives it to the main thread through the page outbox, so that the
// answer reaches the page after every event and channel message emitted before it.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/command/command.h"
#include "platform/page_outbox.h"

namespace pelora::platform {

// One page call waiting for its answer (a WebKit script message reply in the window).
// The web view wants it finished, and released, on the main thread only.
class PendingCall {
 public:
  virtual ~PendingCall() = default;
  // Settles the page's promise with the answer envelope.
  virtual void finish(const std::string& envelope) = 0;
};

// What the bridge script settles a call with: {"ok":true,"value":…} or
// {"ok":false,"error":…}, so that a rejection can be any JSON value.
std::string reply_envelope(bool ok, std::string json);

// The responder of one page call. An answer from any thread is queued on `outbox`; the
// call is finished and released only when the outbox delivers it on the main thread.
// Destroyed unanswered, it rejects the call with "command ended without an answer".
class OutboxResponder final : public Responder {
 public:
  OutboxResponder(std::shared_ptr<PendingCall> call, PageOutbox& outbox) : call_(std::move(call)), outbox_(outbox) {}
  OutboxResponder(const OutboxResponder&) = delete;
  OutboxResponder& operator=(const OutboxResponder&) = delete;
  ~OutboxResponder() override;

  void resolve(std::string json) override { finish(true, std::move(json)); }
  void reject(std::string json) override { finish(false, std::move(json)); }

 private:
  void finish(bool ok, std::string json);

  std::shared_ptr<PendingCall> call_;
  PageOutbox& outbox_;
};

}  // namespace pelora::platform
