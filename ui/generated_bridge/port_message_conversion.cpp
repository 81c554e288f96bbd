#include "generated_bridge/port_message_conversion.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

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

// One message converted. The UI owns every buffer of the core's memory (kind 8) that the message
// reaches, and each must go back exactly once: a record met twice shares one adopted buffer, and
// when an element is refused, the buffers of the elements after it, which are never converted,
// are handed back at once. A list that holds itself is refused rather than followed for ever.
class Conversion {
 public:
  PortValue convert(const PortMessage* message) {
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

 private:
  PortValue convertExternal(const PortMessage& message) {
    if (auto it = adopted_.find(&message); it != adopted_.end()) return PortValue(it->second);
    const auto& ext = message.value.external;
    try {
      ElementKind kind = checkedElementKind(ext.element);
      checkElements(kind, ext.count, ext.data);
      TypedList list = TypedList::adopt(kind, ext.data, static_cast<std::size_t>(ext.count), ext.peer, ext.release);
      adopted_.emplace(&message, list);
      return PortValue(std::move(list));
    } catch (...) {
      // Refused, it is still the UI's to hand back.
      giveBack(&message);
      throw;
    }
  }

  PortValue convertList(const PortMessage& message) {
    std::int64_t count = message.value.list.count;
    if (count < 0) throw PortMessageError("List has a negative element count " + std::to_string(count));
    if (count > 0 && message.value.list.items == nullptr) throw PortMessageError("List has no element array");
    if (!open_.insert(&message).second) throw PortMessageError("Can't read a list that holds itself");
    PortList items;
    items.reserve(static_cast<std::size_t>(count));
    std::int64_t at = 0;
    try {
      for (; at < count; ++at) items.push_back(convert(message.value.list.items[at]));
    } catch (...) {
      for (std::int64_t rest = at + 1; rest < count; ++rest) giveBack(message.value.list.items[rest]);
      open_.erase(&message);
      throw;
    }
    open_.erase(&message);
    return PortValue(std::move(items));
  }

  // Releases the core's buffers that `message` reaches and that were neither adopted nor given
  // back yet; reads no more of the record than it needs to find them.
  void giveBack(const PortMessage* message) {
    if (message == nullptr) return;
    if (message->kind == MV_PORT_EXTERNAL_TYPED_LIST) {
      if (adopted_.contains(message) || !handedBack_.insert(message).second) return;
      const auto& ext = message->value.external;
      if (ext.release) ext.release(static_cast<std::intptr_t>(ext.count), ext.peer);
      return;
    }
    if (message->kind != MV_PORT_LIST || !walked_.insert(message).second) return;
    const auto& list = message->value.list;
    if (list.count <= 0 || list.items == nullptr) return;
    for (std::int64_t i = 0; i < list.count; ++i) giveBack(list.items[i]);
  }

  std::unordered_map<const PortMessage*, TypedList> adopted_;
  std::unordered_set<const PortMessage*> handedBack_;
  std::unordered_set<const PortMessage*> walked_;
  std::unordered_set<const PortMessage*> open_;
};

}  // namespace

PortValue convertPortMessage(const PortMessage* message) { return Conversion().convert(message); }

}  // namespace marovane::bridge
