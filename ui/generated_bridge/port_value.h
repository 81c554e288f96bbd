#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace marovane::bridge {

// Element kinds of a typed list, numbered as in the core's messages.
enum class ElementKind : int32_t {
  Bytes = 0,
  Int8 = 1,
  Uint8 = 2,
  Int16 = 4,
  Uint16 = 5,
  Int32 = 6,
  Uint32 = 7,
  Int64 = 8,
  Uint64 = 9,
  Float32 = 10,
  Float64 = 11,
};

std::size_t elementSize(ElementKind kind);
const char* elementKindName(ElementKind kind);

// An immutable list of numbers of one element kind. A copied list owns its buffer; a list over
// the core's memory calls the core's release function once, when the last copy is dropped.
class TypedList {
 public:
  using Release = void (*)(std::intptr_t count, void* peer);

  TypedList();
  static TypedList copyOf(ElementKind kind, const void* data, std::size_t count);
  static TypedList adopt(ElementKind kind, const void* data, std::size_t count, void* peer, Release release);

  ElementKind kind() const { return kind_; }
  std::size_t size() const { return count_; }
  std::span<const std::byte> bytes() const;

  // The elements as T; throws WireTypeError unless the kind holds elements of type T.
  template <typename T>
  std::span<const T> as() const;

  bool operator==(const TypedList& other) const;

 private:
  struct Storage;
  TypedList(ElementKind kind, std::size_t count, std::shared_ptr<const Storage> storage);
  void requireKind(ElementKind wanted) const;

  ElementKind kind_ = ElementKind::Uint8;
  std::size_t count_ = 0;
  std::shared_ptr<const Storage> storage_;
};

class PortValue;
using PortList = std::vector<PortValue>;

// A value converted from a core message: null, bool, integer, real number, text (UTF-8), list or
// typed list. Values are copied out of the core's records, so they outlive them.
class PortValue {
 public:
  using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, PortList, TypedList>;

  PortValue() = default;
  PortValue(std::nullptr_t) {}
  PortValue(bool value) : value_(value) {}
  PortValue(int value) : value_(std::int64_t{value}) {}
  PortValue(std::int64_t value) : value_(value) {}
  PortValue(double value) : value_(value) {}
  PortValue(std::string value) : value_(std::move(value)) {}
  PortValue(const char* value) : value_(std::string(value)) {}
  PortValue(PortList value) : value_(std::move(value)) {}
  PortValue(TypedList value) : value_(std::move(value)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
  bool isBool() const { return std::holds_alternative<bool>(value_); }
  bool isInt() const { return std::holds_alternative<std::int64_t>(value_); }
  bool isDouble() const { return std::holds_alternative<double>(value_); }
  bool isText() const { return std::holds_alternative<std::string>(value_); }
  bool isList() const { return std::holds_alternative<PortList>(value_); }
  bool isTypedList() const { return std::holds_alternative<TypedList>(value_); }

  // Typed access; each throws WireTypeError naming the expected and the actual type.
  bool asBool() const;
  std::int64_t asInt() const;
  double asDouble() const;
  const std::string& asText() const;
  const PortList& asList() const;
  const TypedList& asTypedList() const;

  const Storage& storage() const { return value_; }
  // The type's name as errors show it ("null", "bool", "integer", "text", ...).
  std::string typeName() const;
  // Text form used in error messages: texts bare, lists as "[a, b]".
  std::string toText() const;

  bool operator==(const PortValue& other) const = default;

 private:
  Storage value_;
};

template <typename T>
constexpr ElementKind elementKindOf() {
  if constexpr (std::is_same_v<T, std::byte>) return ElementKind::Bytes;
  else if constexpr (std::is_same_v<T, std::int8_t>) return ElementKind::Int8;
  else if constexpr (std::is_same_v<T, std::uint8_t>) return ElementKind::Uint8;
  else if constexpr (std::is_same_v<T, std::int16_t>) return ElementKind::Int16;
  else if constexpr (std::is_same_v<T, std::uint16_t>) return ElementKind::Uint16;
  else if constexpr (std::is_same_v<T, std::int32_t>) return ElementKind::Int32;
  else if constexpr (std::is_same_v<T, std::uint32_t>) return ElementKind::Uint32;
  else if constexpr (std::is_same_v<T, std::int64_t>) return ElementKind::Int64;
  else if constexpr (std::is_same_v<T, std::uint64_t>) return ElementKind::Uint64;
  else if constexpr (std::is_same_v<T, float>) return ElementKind::Float32;
  else {
    static_assert(std::is_same_v<T, double>, "no typed list holds this element type");
    return ElementKind::Float64;
  }
}

template <typename T>
std::span<const T> TypedList::as() const {
  requireKind(elementKindOf<T>());
  return {reinterpret_cast<const T*>(bytes().data()), count_};
}

}  // namespace marovane::bridge
