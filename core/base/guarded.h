// A value behind a mutex that remembers when a holder left by an exception.
//
// The stores and shared states report "… lock poisoned" to every later user once a
// thread unwound while holding the lock, because the guarded value may be half-changed.
#pragma once

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "core/base/result.h"

namespace pelora {

template <typename T>
class Guarded;

// Access to the guarded value while the lock is held. Poisons the lock if destroyed
// during stack unwinding that started after it was taken.
template <typename T>
class Locked {
 public:
  Locked(Locked&& other) noexcept
      : owner_(std::exchange(other.owner_, nullptr)), lock_(std::move(other.lock_)), exceptions_(other.exceptions_) {}
  Locked& operator=(Locked&&) = delete;
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  ~Locked() {
    if (owner_ != nullptr && std::uncaught_exceptions() > exceptions_) owner_->poisoned_ = true;
  }

  T& operator*() { return owner_->value_; }
  T* operator->() { return &owner_->value_; }
  T& get() { return owner_->value_; }

 private:
  friend class Guarded<T>;
  explicit Locked(Guarded<T>& owner) : owner_(&owner), lock_(owner.mutex_), exceptions_(std::uncaught_exceptions()) {}

  Guarded<T>* owner_;
  std::unique_lock<std::mutex> lock_;
  int exceptions_;
};

template <typename T>
class Guarded {
 public:
  template <typename... Args>
  explicit Guarded(std::string poisoned_text, Args&&... args)
      : poisoned_text_(std::move(poisoned_text)), value_(std::forward<Args>(args)...) {}

  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  // The locked value, or the poisoned text once a holder unwound with the lock held.
  Result<Locked<T>> lock() {
    Locked<T> locked(*this);
    if (poisoned_) return fail(poisoned_text_);
    return locked;
  }

  // For locks that are used even when poisoned (the links manager and per-link status).
  Locked<T> lock_ignoring_poison() { return Locked<T>(*this); }

  bool poisoned() const { return poisoned_; }

 private:
  friend class Locked<T>;
  std::string poisoned_text_;
  std::mutex mutex_;
  bool poisoned_ = false;  // written and read only with mutex_ held
  T value_;
};

}  // namespace pelora
