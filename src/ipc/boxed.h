#pragma once

#include <memory>
#include <utility>

#include "ipc/json/codec.h"

namespace marovane::ipc {

// A value held in its own heap block with value semantics (copies are deep, equality compares
// the values), so that a large content does not widen every `Data` value.
template <class T>
class Boxed {
 public:
  Boxed() : value_(std::make_unique<T>()) {}
  Boxed(T value) : value_(std::make_unique<T>(std::move(value))) {}  // NOLINT: implicit on purpose
  Boxed(const Boxed& other) : value_(std::make_unique<T>(*other.value_)) {}
  // A moved-from box is empty and may only be destroyed or assigned to.
  Boxed(Boxed&& other) noexcept = default;
  Boxed& operator=(const Boxed& other) {
    if (this != &other) value_ = std::make_unique<T>(*other.value_);
    return *this;
  }
  Boxed& operator=(Boxed&& other) noexcept {
    value_.swap(other.value_);
    return *this;
  }
  ~Boxed() = default;

  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return value_.get(); }
  const T* operator->() const { return value_.get(); }

  friend bool operator==(const Boxed& a, const Boxed& b) { return *a.value_ == *b.value_; }

 private:
  std::unique_ptr<T> value_;
};

}  // namespace marovane::ipc

namespace marovane::ipc::json {

template <class T>
struct Codec<Boxed<T>> {
  static Boxed<T> read(Reader& reader) { return Boxed<T>(Codec<T>::read(reader)); }
  static Boxed<T> read(BufferedValue&& value) { return Boxed<T>(Codec<T>::read(std::move(value))); }
  static void write(Writer& writer, const Boxed<T>& value) { Codec<T>::write(writer, *value); }
};

}  // namespace marovane::ipc::json
