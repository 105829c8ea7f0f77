// A responder that records what a command answered, for tests that drive the router
// without a web view.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/command/command.h"

namespace pelora::testing {

struct Recorded {
  bool ok;
  std::string json;
  std::thread::id thread;
};

class FakeResponder final : public Responder {
 public:
  void resolve(std::string json_text) override { record(true, std::move(json_text)); }
  void reject(std::string json_text) override { record(false, std::move(json_text)); }

  std::vector<Recorded> answers() const {
    std::lock_guard lock(mutex_);
    return answers_;
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return answers_.size();
  }
  // The one answer, once there is exactly one.
  std::optional<Recorded> only() const {
    std::lock_guard lock(mutex_);
    if (answers_.size() != 1) return std::nullopt;
    return answers_.front();
  }

 private:
  void record(bool ok, std::string json) {
    std::lock_guard lock(mutex_);
    answers_.push_back({ok, std::move(json), std::this_thread::get_id()});
  }

  mutable std::mutex mutex_;
  std::vector<Recorded> answers_;
};

// Polls `predicate` until it holds or `deadline` has passed; true when it held.
inline bool wait_for(const std::function<bool()>& predicate,
                     std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline CommandRequest make_request(std::string name, const char* args_json,
                                   const std::shared_ptr<FakeResponder>& responder) {
  return CommandRequest{std::move(name), Json::parse(args_json), Reply(responder)};
}

// Runs a body that may answer later as the router would, and waits for its answer (a
// rejection "no answer in time" when none comes).
template <typename Body, typename State, typename Args>
Recorded answer_later_body(Body body, State& state, const Args& args) {
  auto responder = std::make_shared<FakeResponder>();
  auto reply = std::make_shared<Reply>(responder);
  if (auto now = body(state, args, reply)) reply->send(std::move(*now));
  if (!wait_for([&] { return responder->count() == 1; })) return {false, R"("no answer in time")", {}};
  return *responder->only();
}

}  // namespace pelora::testing
