#include "generated_bridge/marovane_decoders.h"

#include <limits>
#include <string>

#include "generated_bridge/bridge_errors.h"

namespace marovane::bridge {

namespace {

const PortValue& element(const PortList& items, std::size_t index) {
  if (index >= items.size()) {
    throw WireTypeError("index " + std::to_string(index) + " out of range for a list of " +
                        std::to_string(items.size()));
  }
  return items[index];
}

QString text(const PortValue& raw) { return QString::fromStdString(raw.asText()); }

QByteArray byteList(const PortValue& raw) {
  auto bytes = raw.asTypedList().as<std::uint8_t>();
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

}  // namespace

QString WireStringList::at(std::size_t index) const { return text(element(items_, index)); }

QStringList WireStringList::toStringList() const {
  QStringList texts;
  texts.reserve(qsizetype(items_.size()));
  for (const PortValue& item : items_) texts.append(text(item));
  return texts;
}

void MarovaneDecoders::_wire2api_unit(const PortValue&) {}

QString MarovaneDecoders::_wire2api_String(const PortValue& raw) { return text(raw); }

std::optional<QString> MarovaneDecoders::_wire2api_opt_String(const PortValue& raw) {
  if (raw.isNull()) return std::nullopt;
  return text(raw);
}

bool MarovaneDecoders::_wire2api_bool(const PortValue& raw) { return raw.asBool(); }

std::optional<bool> MarovaneDecoders::_wire2api_opt_box_autoadd_bool(const PortValue& raw) {
  if (raw.isNull()) return std::nullopt;
  return raw.asBool();
}

std::int32_t MarovaneDecoders::_wire2api_i32(const PortValue& raw) {
  std::int64_t value = raw.asInt();
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    throw WireTypeError("integer " + std::to_string(value) + " does not fit in 32 bits");
  }
  return static_cast<std::int32_t>(value);
}

std::int64_t MarovaneDecoders::_wire2api_i64(const PortValue& raw) { return raw.asInt(); }

std::size_t MarovaneDecoders::_wire2api_usize(const PortValue& raw) {
  std::int64_t value = raw.asInt();
  if (value < 0) throw WireTypeError("negative size " + std::to_string(value));
  return static_cast<std::size_t>(value);
}

std::optional<std::int32_t> MarovaneDecoders::_wire2api_opt_box_autoadd_i32(const PortValue& raw) {
  if (raw.isNull()) return std::nullopt;
  return _wire2api_i32(raw);
}

double MarovaneDecoders::_wire2api_f64(const PortValue& raw) { return raw.asDouble(); }

WireStringList MarovaneDecoders::_wire2api_StringList(const PortValue& raw) { return WireStringList(raw.asList()); }

std::optional<QList<std::int32_t>> MarovaneDecoders::_wire2api_opt_int_32_list(const PortValue& raw) {
  if (raw.isNull()) return std::nullopt;
  auto values = raw.asTypedList().as<std::int32_t>();
  return QList<std::int32_t>(values.begin(), values.end());
}

CursorShape MarovaneDecoders::_wire2api_cursor_shape(const PortValue& raw) {
  const PortList& items = raw.asList();
  if (items.size() != 5) {
    throw WireTypeError("unexpected arr length: expect 5 but see " + std::to_string(items.size()));
  }
  return CursorShape{_wire2api_i32(items[0]), _wire2api_i32(items[1]), _wire2api_i32(items[2]),
                     _wire2api_i32(items[3]), byteList(items[4])};
}

std::optional<CursorShape> MarovaneDecoders::_wire2api_opt_box_autoadd_cursor_shape(const PortValue& raw) {
  if (raw.isNull()) return std::nullopt;
  return _wire2api_cursor_shape(raw);
}

EventToUI MarovaneDecoders::_wire2api_event_to_ui(const PortValue& raw) {
  const PortList& items = raw.asList();
  std::int64_t tag = element(items, 0).asInt();
  switch (tag) {
    case 0:
      return EventToUI_Event{text(element(items, 1))};
    case 1:
      return EventToUI_Rgba{_wire2api_usize(element(items, 1))};
    case 2:
      return EventToUI_Texture{_wire2api_usize(element(items, 1)), element(items, 2).asBool()};
    case 3:
      return EventToUI_Cursor{text(element(items, 1)),
                              _wire2api_i32(element(items, 2)),
                              _wire2api_i32(element(items, 3)),
                              _wire2api_i32(element(items, 4)),
                              _wire2api_i32(element(items, 5)),
                              byteList(element(items, 6))};
    default:
      throw WireTypeError("unreachable");
  }
}

}  // namespace marovane::bridge
