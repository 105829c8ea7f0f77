// Errors are values at every boundary: a Result holds either a value or a message text.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace pelora {

// The failure side of a Result: a wrapper so that Result<std::string> stays unambiguous.
template <typename E = std::string>
struct Failure {
  E error;
};

template <typename E>
Failure(E) -> Failure<E>;

inline Failure<std::string> fail(std::string message) { return Failure<std::string>{std::move(message)}; }

template <typename T, typename E = std::string>
class [[nodiscard]] Result {
 public:
  using ValueType = T;

  Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}                     // NOLINT: implicit by design
  Result(Failure<E> failure) : data_(std::in_place_index<1>, std::move(failure.error)) {}  // NOLINT
  template <typename F, typename = std::enable_if_t<std::is_convertible_v<F, E> && !std::is_same_v<F, E>>>
  Result(Failure<F> failure) : data_(std::in_place_index<1>, E(std::move(failure.error))) {}  // NOLINT

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const E& error() const& { return std::get<1>(data_); }
  E&& error() && { return std::get<1>(std::move(data_)); }

 private:
  std::variant<T, E> data_;
};

// A Result with no value: ok, or an error.
template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(Failure<E> failure) : error_(std::move(failure.error)), ok_(false) {}  // NOLINT
  template <typename F, typename = std::enable_if_t<std::is_convertible_v<F, E> && !std::is_same_v<F, E>>>
  Result(Failure<F> failure) : error_(E(std::move(failure.error))), ok_(false) {}  // NOLINT

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const E& error() const& { return error_; }
  E&& error() && { return std::move(error_); }

 private:
  E error_{};
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace pelora
