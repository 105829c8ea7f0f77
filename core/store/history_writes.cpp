/*
 * Keeps one optional text under a mutex: a failure replaces it, a success empties it, and readers
 * get a copy.
 */
#include "core/store/history_writes.h"

namespace pelora {

void HistoryWrites::failed(std::string text) {
  std::lock_guard hold(mutex_);
  last_failure_ = std::move(text);
}

void HistoryWrites::succeeded() {
  std::lock_guard hold(mutex_);
  last_failure_.reset();
}

std::optional<std::string> HistoryWrites::last_failure() const {
  std::lock_guard hold(mutex_);
  return last_failure_;
}

}  // namespace pelora
