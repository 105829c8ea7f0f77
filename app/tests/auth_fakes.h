// An in-memory credential entry that counts what the session does with it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/base/timestamp.h"
#include "platform/credential_store.h"

namespace pelora::testing {

class MemoryCredentialEntry final : public CredentialEntry {
 public:
  explicit MemoryCredentialEntry(std::optional<std::string> stored = std::nullopt) : stored_(std::move(stored)) {}

  Result<std::optional<std::string>> read(UnlockPrompt prompt) override {
    ++reads;
    if (prompt == UnlockPrompt::may_ask) ++reads_that_may_prompt;
    {
      std::unique_lock gate(gate_mutex_);
      gate_.wait(gate, [this] { return !held_; });
    }
    std::lock_guard lock(mutex_);
    if (locked) return fail("the keyring stayed locked");
    return stored_;
  }
  Status write(std::string_view secret, UnlockPrompt prompt) override {
    ++writes;
    if (prompt == UnlockPrompt::may_ask) ++writes_that_may_prompt;
    std::lock_guard lock(mutex_);
    if (locked) return fail("the keyring stayed locked");
    if (fail_writes) return fail("no Secret Service here");
    stored_ = std::string(secret);
    return {};
  }
  Status erase() override {
    ++erases;
    std::lock_guard lock(mutex_);
    if (locked) return fail("the keyring stayed locked");
    stored_.reset();
    return {};
  }

  // Reads from now on wait (counted already) until let_reads_go, as a read waits for
  // the user at an unlock prompt.
  void hold_reads() {
    std::lock_guard gate(gate_mutex_);
    held_ = true;
  }
  void let_reads_go() {
    {
      std::lock_guard gate(gate_mutex_);
      held_ = false;
    }
    gate_.notify_all();
  }

  // Puts a secret in place without counting it as a write.
  void put(std::optional<std::string> secret) {
    std::lock_guard lock(mutex_);
    stored_ = std::move(secret);
  }

  std::optional<std::string> stored() {
    std::lock_guard lock(mutex_);
    return stored_;
  }

  std::atomic<int> reads{0};
  // Reads that may put the keyring's unlock prompt over the screen.
  std::atomic<int> reads_that_may_prompt{0};
  std::atomic<int> writes_that_may_prompt{0};
  std::atomic<int> writes{0};
  std::atomic<int> erases{0};
  // A locked keyring, its unlock prompt dismissed (or a Secret Service that did not answer): every
  // call fails, and what is stored stays as it is.
  std::atomic<bool> locked{false};
  std::atomic<bool> fail_writes{false};

 private:
  std::mutex mutex_;
  std::optional<std::string> stored_;
  std::mutex gate_mutex_;
  std::condition_variable gate_;
  bool held_ = false;
};

// The session's clock, set by the test: seconds from the real time at its making, so
// that the stand-in's token expiries (real time) keep their meaning.
class SteppedClock {
 public:
  Clock clock() const {
    return [this] { return start_ + std::chrono::seconds(offset_.load()); };
  }
  void at(std::int64_t seconds) { offset_ = seconds; }

 private:
  const SystemTime start_ = system_now();
  std::atomic<std::int64_t> offset_{0};
};

// A keyring of one entry per backend origin, as the Secret Service keeps them.
class MemoryKeyring {
 public:
  std::shared_ptr<MemoryCredentialEntry> entry(const std::string& origin) {
    std::lock_guard lock(mutex_);
    auto& slot = entries_[origin];
    if (!slot) slot = std::make_shared<MemoryCredentialEntry>();
    return slot;
  }
  std::function<std::shared_ptr<CredentialEntry>(const std::string&)> opener() {
    return [this](const std::string& origin) { return entry(origin); };
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<MemoryCredentialEntry>> entries_;
};

}  // namespace pelora::testing
