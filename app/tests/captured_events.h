// A sink that keeps every assistant event, for tests of turns and tools.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "app/assistant/assistant_event.h"

namespace pelora::testing {

class CapturedEvents final : public AssistantEventSink {
 public:
  void emit(const AssistantEvent& event) override {
    std::lock_guard lock(mutex_);
    payloads_.push_back(to_json_text(assistant_event_payload(event)));
  }

  // The payloads as compact JSON texts, in emission order.
  std::vector<std::string> payloads() const {
    std::lock_guard lock(mutex_);
    return payloads_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> payloads_;
};

}  // namespace pelora::testing
