// The moment a turn's answer begins: the first piece of it the gateway streams (text,
// reasoning or an output item), or the first round's good end. A question asked again
// in place of an earlier one replaces it only then, so a turn that never begins (no
// link, a sign-in that cannot be renewed, a gateway out of reach or refusing, a stop
// before the first word) leaves the conversation as it was.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "core/base/result.h"

namespace pelora {

class TurnBegin {
 public:
  using Action = std::function<Status()>;

  // Nothing waits for the answer to begin.
  TurnBegin() = default;
  explicit TurnBegin(Action action) : action_(std::move(action)) {}

  // Runs the action the first time; later calls give its outcome again. A failure ends
  // the turn with its text. Called on the turn's own thread only.
  Status begin() {
    if (!outcome_) outcome_ = action_ ? action_() : Status();
    return *outcome_;
  }
  // True once the action has run and succeeded.
  bool begun() const { return outcome_ && outcome_->ok(); }

 private:
  Action action_;
  std::optional<Status> outcome_;
};

}  // namespace pelora
