#include "generated_bridge/port_value.h"

#include <cstring>

#include "generated_bridge/bridge_errors.h"

namespace marovane::bridge {

std::size_t elementSize(ElementKind kind) {
  switch (kind) {
    case ElementKind::Bytes:
    case ElementKind::Int8:
    case ElementKind::Uint8:
      return 1;
    case ElementKind::Int16:
    case ElementKind::Uint16:
      return 2;
    case ElementKind::Int32:
    case ElementKind::Uint32:
    case ElementKind::Float32:
      return 4;
    case ElementKind::Int64:
    case ElementKind::Uint64:
    case ElementKind::Float64:
      return 8;
  }
  return 1;
}

const char* elementKindName(ElementKind kind) {
  switch (kind) {
    case ElementKind::Bytes: return "bytes";
    case ElementKind::Int8: return "int8";
    case ElementKind::Uint8: return "uint8";
    case ElementKind::Int16: return "int16";
    case ElementKind::Uint16: return "uint16";
    case ElementKind::Int32: return "int32";
    case ElementKind::Uint32: return "uint32";
    case ElementKind::Int64: return "int64";
    case ElementKind::Uint64: return "uint64";
    case ElementKind::Float32: return "float32";
    case ElementKind::Float64: return "float64";
  }
  return "unknown";
}

// The elements of a typed list: either a copy owned here (kept in 8-byte words so every element
// kind is aligned) or the core's buffer, handed back through its release function.
struct TypedList::Storage {
  std::vector<std::uint64_t> copy;
  const std::byte* external = nullptr;
  std::size_t count = 0;
  void* peer = nullptr;
  Release release = nullptr;

  const std::byte* data() const {
    return external ? external : reinterpret_cast<const std::byte*>(copy.data());
  }

  ~Storage() {
    if (release) release(static_cast<std::intptr_t>(count), peer);
  }
};

TypedList::TypedList() : storage_(std::make_shared<Storage>()) {}

TypedList::TypedList(ElementKind kind, std::size_t count, std::shared_ptr<const Storage> storage)
    : kind_(kind), count_(count), storage_(std::move(storage)) {}

TypedList TypedList::copyOf(ElementKind kind, const void* data, std::size_t count) {
  auto storage = std::make_shared<Storage>();
  std::size_t size = count * elementSize(kind);
  storage->copy.resize((size + 7) / 8);
  if (size > 0) std::memcpy(storage->copy.data(), data, size);
  return TypedList(kind, count, std::move(storage));
}

TypedList TypedList::adopt(ElementKind kind, const void* data, std::size_t count, void* peer, Release release) {
  auto storage = std::make_shared<Storage>();
  storage->external = static_cast<const std::byte*>(data);
  storage->count = count;
  storage->peer = peer;
  storage->release = release;
  return TypedList(kind, count, std::move(storage));
}

std::span<const std::byte> TypedList::bytes() const {
  return {storage_->data(), count_ * elementSize(kind_)};
}

void TypedList::requireKind(ElementKind wanted) const {
  if (kind_ != wanted) {
    throw WireTypeError(std::string("expected a typed list of ") + elementKindName(wanted) + " but got one of " +
                        elementKindName(kind_));
  }
}

bool TypedList::operator==(const TypedList& other) const {
  if (kind_ != other.kind_ || count_ != other.count_) return false;
  auto mine = bytes();
  auto theirs = other.bytes();
  return mine.size() == 0 || std::memcmp(mine.data(), theirs.data(), mine.size()) == 0;
}

namespace {

[[noreturn]] void wrongType(const char* expected, const PortValue& actual) {
  throw WireTypeError(std::string("expected ") + expected + " but got " + actual.typeName());
}

template <typename T>
const T& expect(const PortValue& value, const char* expected) {
  if (const T* held = std::get_if<T>(&value.storage())) return *held;
  wrongType(expected, value);
}

template <typename T>
std::string numbersText(const TypedList& list) {
  std::string text = "[";
  auto items = list.as<T>();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ", ";
    if constexpr (std::is_same_v<T, std::byte>) {
      text += std::to_string(static_cast<unsigned>(items[i]));
    } else {
      text += std::to_string(items[i]);
    }
  }
  return text + "]";
}

std::string typedText(const TypedList& list) {
  switch (list.kind()) {
    case ElementKind::Bytes: return numbersText<std::byte>(list);
    case ElementKind::Int8: return numbersText<std::int8_t>(list);
    case ElementKind::Uint8: return numbersText<std::uint8_t>(list);
    case ElementKind::Int16: return numbersText<std::int16_t>(list);
    case ElementKind::Uint16: return numbersText<std::uint16_t>(list);
    case ElementKind::Int32: return numbersText<std::int32_t>(list);
    case ElementKind::Uint32: return numbersText<std::uint32_t>(list);
    case ElementKind::Int64: return numbersText<std::int64_t>(list);
    case ElementKind::Uint64: return numbersText<std::uint64_t>(list);
    case ElementKind::Float32: return numbersText<float>(list);
    case ElementKind::Float64: return numbersText<double>(list);
  }
  return "[]";
}

}  // namespace

bool PortValue::asBool() const { return expect<bool>(*this, "bool"); }
std::int64_t PortValue::asInt() const { return expect<std::int64_t>(*this, "integer"); }
double PortValue::asDouble() const { return expect<double>(*this, "real number"); }
const std::string& PortValue::asText() const { return expect<std::string>(*this, "text"); }
const PortList& PortValue::asList() const { return expect<PortList>(*this, "list"); }
const TypedList& PortValue::asTypedList() const { return expect<TypedList>(*this, "typed list"); }

std::string PortValue::typeName() const {
  switch (value_.index()) {
    case 0: return "null";
    case 1: return "bool";
    case 2: return "integer";
    case 3: return "real number";
    case 4: return "text";
    case 5: return "list";
    default: return std::string("typed list of ") + elementKindName(std::get<TypedList>(value_).kind());
  }
}

std::string PortValue::toText() const {
  switch (value_.index()) {
    case 0: return "null";
    case 1: return std::get<bool>(value_) ? "true" : "false";
    case 2: return std::to_string(std::get<std::int64_t>(value_));
    case 3: return std::to_string(std::get<double>(value_));
    case 4: return std::get<std::string>(value_);
    case 5: {
      std::string text = "[";
      const auto& items = std::get<PortList>(value_);
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ", ";
        text += items[i].toText();
      }
      return text + "]";
    }
    default: return typedText(std::get<TypedList>(value_));
  }
}

}  // namespace marovane::bridge
