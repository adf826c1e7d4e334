#pragma once
// How the core reports a failure across a module boundary: a result holds either the value
// asked for or a Failure, whose `why` says in a few words for the user what went wrong. No
// exceptions cross a boundary; a caller tests the result before it reads the value.

#include <string>
#include <utility>
#include <variant>

struct Failure {
  std::string why;  // one line, no full stop, fit for a status bar or stderr
};

template <typename T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : m_held(std::in_place_index<0>, std::move(value)) {}
  Expected(Failure failure) : m_held(std::in_place_index<1>, std::move(failure)) {}

  bool HasValue() const { return m_held.index() == 0; }
  explicit operator bool() const { return HasValue(); }

  // Only with a value.
  T& Value() & { return std::get<0>(m_held); }
  const T& Value() const& { return std::get<0>(m_held); }
  T&& Value() && { return std::get<0>(std::move(m_held)); }
  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }

  // Empty with a value.
  const std::string& Why() const {
    static const std::string none;
    return HasValue() ? none : std::get<1>(m_held).why;
  }

 private:
  std::variant<T, Failure> m_held;
};

// A step that yields nothing but may fail.
template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() = default;
  Expected(Failure failure) : m_why(std::move(failure.why)), m_failed(true) {}

  bool HasValue() const { return !m_failed; }
  explicit operator bool() const { return HasValue(); }
  const std::string& Why() const { return m_why; }

 private:
  std::string m_why;
  bool m_failed = false;
};
