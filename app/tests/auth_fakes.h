// An in-memory credential entry that counts what the session does with it.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/credential_store.h"

namespace pelora::testing {

class MemoryCredentialEntry final : public CredentialEntry {
 public:
  explicit MemoryCredentialEntry(std::optional<std::string> stored = std::nullopt) : stored_(std::move(stored)) {}

  Result<std::optional<std::string>> read() override {
    ++reads;
    std::lock_guard lock(mutex_);
    if (fail_reads) return fail("keyring is locked");
    return stored_;
  }
  Status write(std::string_view secret) override {
    ++writes;
    std::lock_guard lock(mutex_);
    if (fail_writes) return fail("no Secret Service here");
    stored_ = std::string(secret);
    return {};
  }
  Status erase() override {
    ++erases;
    std::lock_guard lock(mutex_);
    stored_.reset();
    return {};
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
  std::atomic<int> writes{0};
  std::atomic<int> erases{0};
  bool fail_reads = false;
  bool fail_writes = false;

 private:
  std::mutex mutex_;
  std::optional<std::string> stored_;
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
