/*
 * Supplies a small expected and unexpected inside namespace std. The general form keeps either a
 * value or an error in a variant, while the void form keeps an error and a flag. An unexpected
 * converts to either form, which lets a function return an error directly.
 */
#pragma once

// std::expected and std::unexpected for a standard library that lacks them (libc++ before 16,
// which emscripten's compiler has): what Result<T> uses of them, and no more. A library that has
// <expected> never sees this header (base/result.h chooses).

#include <type_traits>
#include <utility>
#include <variant>

namespace std {

template <class E>
class unexpected {
 public:
  explicit unexpected(E error) : error_(std::move(error)) {}
  const E& error() const& { return error_; }
  E& error() & { return error_; }
  E&& error() && { return std::move(error_); }

 private:
  E error_;
};

// Lets unexpected(error) deduce its type from the argument.
template <class E>
unexpected(E) -> unexpected<E>;

template <class T, class E>
class expected {
 public:
  using value_type = T;
  using error_type = E;

  expected() requires std::is_default_constructible_v<T> : held_(std::in_place_index<0>) {}
  // The constraints leave copies, moves and in_place construction to the other constructors, which
  // this forwarding template could otherwise capture.
  template <class U = T>
  requires std::is_constructible_v<T, U&&> &&(!std::is_same_v<std::remove_cvref_t<U>, expected>)&&(
      !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t>)expected(U&& value)
      : held_(std::in_place_index<0>, std::forward<U>(value)) {}
  // The error is placed by index, not by type, so T and E may be the same type.
  template <class G>
  expected(const unexpected<G>& error) : held_(std::in_place_index<1>, error.error()) {}
  template <class G>
  expected(unexpected<G>&& error) : held_(std::in_place_index<1>, std::move(error).error()) {}
  template <class... Args>
  explicit expected(std::in_place_t, Args&&... args)
      : held_(std::in_place_index<0>, std::forward<Args>(args)...) {}

  bool has_value() const { return held_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  // Access goes through std::get, so reading the value of a failed result throws
  // std::bad_variant_access; error() on a success does the same.
  T& operator*() & { return std::get<0>(held_); }
  const T& operator*() const& { return std::get<0>(held_); }
  T&& operator*() && { return std::get<0>(std::move(held_)); }
  T* operator->() { return &std::get<0>(held_); }
  const T* operator->() const { return &std::get<0>(held_); }
  T& value() & { return std::get<0>(held_); }
  const T& value() const& { return std::get<0>(held_); }
  T&& value() && { return std::get<0>(std::move(held_)); }
  template <class U>
  T value_or(U&& other) const& {
    return has_value() ? **this : static_cast<T>(std::forward<U>(other));
  }
  // Replaces whatever is held, so a failed result becomes a success.
  template <class... Args>
  T& emplace(Args&&... args) {
    return held_.template emplace<0>(std::forward<Args>(args)...);
  }
  E& error() & { return std::get<1>(held_); }
  const E& error() const& { return std::get<1>(held_); }
  E&& error() && { return std::get<1>(std::move(held_)); }

 private:
  // Index 0 is the value and index 1 the error; has_value and every accessor rely on this order.
  std::variant<T, E> held_;
};

// A variant cannot hold void, so success is just the absence of failure here.
template <class E>
class expected<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  expected() = default;
  template <class G>
  expected(const unexpected<G>& error) : error_(error.error()), failed_(true) {}
  template <class G>
  expected(unexpected<G>&& error) : error_(std::move(error).error()), failed_(true) {}

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  void operator*() const {}
  void value() const {}
  E& error() & { return error_; }
  const E& error() const& { return error_; }
  E&& error() && { return std::move(error_); }

 private:
  // Exists even on success, so E must be default-constructible, and error() then returns that
  // default instead of throwing.
  E error_{};
  bool failed_ = false;
};

}  // namespace std
