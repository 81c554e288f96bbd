#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <QList>
#include <QString>
#include <QStringList>

#include "generated_bridge/bridge_runtime.h"
#include "generated_bridge/session_id.h"

namespace marovane::bridge {

// The window's bridge runtime together with the conversions of UI values into the wire records
// that the core allocates. Every record made here belongs to the core from the moment the
// operation's native call is made; the UI never frees one.
class MarovanePlatform : public BridgeRuntime {
 public:
  MarovanePlatform(WindowBridgeSlot& slot, MarovaneWire wire);
  explicit MarovanePlatform(OfflineBridge offline);

  // A text as its UTF-8 bytes, without a terminating NUL; "" still asks the core for a record.
  wire_uint_8_list* api2wire_String(const QString& text);
  wire_uint_8_list* api2wire_uint_8_list(std::span<const std::uint8_t> bytes);
  // None crosses as a null pointer, a text (even "") as a record.
  wire_uint_8_list* api2wire_opt_String(const std::optional<QString>& text);
  // Exactly 16 bytes, in the order of the hexadecimal digits of the id's text form.
  wire_uint_8_list* api2wire_Uuid(const SessionId& id);
  // Refuses a core buffer that does not start on a 4-byte boundary, before copying anything.
  wire_int_32_list* api2wire_int_32_list(const QList<std::int32_t>& values);
  wire_StringList* api2wire_StringList(const QStringList& texts);

 private:
  static std::int32_t wireCount(std::size_t count);
};

}  // namespace marovane::bridge
