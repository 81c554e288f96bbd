#include "generated_bridge/marovane_platform.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include <QByteArray>

#include "generated_bridge/marovane_exports.h"

namespace marovane::bridge {

MarovanePlatform::MarovanePlatform(WindowBridgeSlot& slot, MarovaneWire wire) : BridgeRuntime(slot, std::move(wire)) {}

MarovanePlatform::MarovanePlatform(OfflineBridge offline) : BridgeRuntime(offline) {}

std::int32_t MarovanePlatform::wireCount(std::size_t count) {
  if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("a wire record holds at most 2^31-1 elements, not " + std::to_string(count));
  }
  return static_cast<std::int32_t>(count);
}

wire_uint_8_list* MarovanePlatform::api2wire_String(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return api2wire_uint_8_list({reinterpret_cast<const std::uint8_t*>(utf8.constData()), std::size_t(utf8.size())});
}

wire_uint_8_list* MarovanePlatform::api2wire_uint_8_list(std::span<const std::uint8_t> bytes) {
  std::int32_t count = wireCount(bytes.size());
  wire_uint_8_list* record = wire().fn<decltype(&::new_uint_8_list_0)>(ExportId::new_uint_8_list_0)(count);
  if (record == nullptr) throw std::runtime_error("the core gave no byte list record");
  if (count > 0) std::memcpy(record->ptr, bytes.data(), bytes.size());
  return record;
}

wire_uint_8_list* MarovanePlatform::api2wire_opt_String(const std::optional<QString>& text) {
  return text ? api2wire_String(*text) : nullptr;
}

wire_uint_8_list* MarovanePlatform::api2wire_Uuid(const SessionId& id) {
  QByteArray bytes = id.toRfc4122();
  return api2wire_uint_8_list({reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
}

wire_int_32_list* MarovanePlatform::api2wire_int_32_list(const QList<std::int32_t>& values) {
  std::int32_t count = wireCount(std::size_t(values.size()));
  wire_int_32_list* record = wire().fn<decltype(&::new_int_32_list_0)>(ExportId::new_int_32_list_0)(count);
  if (record == nullptr) throw std::runtime_error("the core gave no int32 list record");
  if (reinterpret_cast<std::uintptr_t>(record->ptr) % alignof(std::int32_t) != 0) {
    throw std::runtime_error("the core's int32 list buffer does not start on a 4-byte boundary");
  }
  if (count > 0) std::memcpy(record->ptr, values.constData(), std::size_t(count) * sizeof(std::int32_t));
  return record;
}

wire_StringList* MarovanePlatform::api2wire_StringList(const QStringList& texts) {
  std::int32_t count = wireCount(std::size_t(texts.size()));
  wire_StringList* record = wire().fn<decltype(&::new_StringList_0)>(ExportId::new_StringList_0)(count);
  if (record == nullptr) throw std::runtime_error("the core gave no text list record");
  for (std::int32_t i = 0; i < count; ++i) record->ptr[i] = api2wire_String(texts[i]);
  return record;
}

}  // namespace marovane::bridge
