#include "generated_bridge/port_message_conversion.h"

#include <string>

#include "generated_bridge/abi/marovane_abi.h"
#include "generated_bridge/bridge_errors.h"

namespace marovane::bridge {

namespace {

ElementKind checkedElementKind(std::int32_t element) {
  bool valid = element >= MV_ELEMENT_BYTES && element <= MV_ELEMENT_FLOAT64 && element != 3;
  if (!valid) throw PortMessageError("Can't read invalid typed data type " + std::to_string(element));
  return static_cast<ElementKind>(element);
}

// Checks count, pointer and alignment of a typed list's elements.
void checkElements(ElementKind kind, std::int64_t count, const void* data) {
  if (count < 0) throw PortMessageError("Typed data has a negative element count " + std::to_string(count));
  if (count > 0 && data == nullptr) throw PortMessageError("Typed data has no element buffer");
  std::size_t size = elementSize(kind);
  if (reinterpret_cast<std::uintptr_t>(data) % size != 0) {
    throw PortMessageError(std::string("Typed data of ") + elementKindName(kind) + " is not aligned to " +
                           std::to_string(size) + " bytes");
  }
}

PortValue convertTyped(const PortMessage& message) {
  ElementKind kind = checkedElementKind(message.value.typed.element);
  checkElements(kind, message.value.typed.count, message.value.typed.data);
  return TypedList::copyOf(kind, message.value.typed.data, static_cast<std::size_t>(message.value.typed.count));
}

PortValue convertExternal(const PortMessage& message) {
  const auto& ext = message.value.external;
  // The UI owns the core's buffer from here on: hand it back even when the list is refused.
  TypedList::Release release = ext.release;
  auto giveBack = [&] {
    if (release) release(static_cast<std::intptr_t>(ext.count), ext.peer);
  };
  try {
    ElementKind kind = checkedElementKind(ext.element);
    checkElements(kind, ext.count, ext.data);
    return TypedList::adopt(kind, ext.data, static_cast<std::size_t>(ext.count), ext.peer, release);
  } catch (...) {
    giveBack();
    throw;
  }
}

PortValue convertList(const PortMessage& message) {
  std::int64_t count = message.value.list.count;
  if (count < 0) throw PortMessageError("List has a negative element count " + std::to_string(count));
  if (count > 0 && message.value.list.items == nullptr) throw PortMessageError("List has no element array");
  PortList items;
  items.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) items.push_back(convertPortMessage(message.value.list.items[i]));
  return PortValue(std::move(items));
}

}  // namespace

PortValue convertPortMessage(const PortMessage* message) {
  if (message == nullptr) throw PortMessageError("Can't read a null message");
  switch (message->kind) {
    case MV_PORT_NULL: return PortValue();
    case MV_PORT_BOOL: return PortValue(message->value.flag != 0);
    case MV_PORT_INT32: return PortValue(std::int64_t{message->value.int32});
    case MV_PORT_INT64: return PortValue(message->value.int64);
    case MV_PORT_DOUBLE: return PortValue(message->value.real);
    case MV_PORT_STRING:
      if (message->value.text == nullptr) throw PortMessageError("Can't read a null text");
      return PortValue(std::string(message->value.text));
    case MV_PORT_LIST: return convertList(*message);
    case MV_PORT_TYPED_LIST: return convertTyped(*message);
    case MV_PORT_EXTERNAL_TYPED_LIST: return convertExternal(*message);
    default: throw PortMessageError("Can't read invalid data type " + std::to_string(message->kind));
  }
}

}  // namespace marovane::bridge
