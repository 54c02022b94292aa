// The one form in which a parser or a reader fails: a value, or the reason it could not be had.
// The reason is one line in the user's words ("line 3: unknown field FX", "No such file or
// directory"), ready to be reported; `missing` marks an input that does not exist at all, which
// some callers take as "use the defaults". A factory that fails instead returns a null object
// together with its reason.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace q47 {

struct Error {
  std::string reason;
  bool missing = false;
};

// What a step that returns no value gives on success.
struct Done {};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

using Status = Result<Done>;

}  // namespace q47
