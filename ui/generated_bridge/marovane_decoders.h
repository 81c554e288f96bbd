#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "generated_bridge/port_value.h"
#include "generated_bridge/session_stream_items.h"

namespace marovane::bridge {

// A list of texts as the core answered it. An element that is not text raises WireTypeError only
// when it is read.
class WireStringList {
 public:
  WireStringList() = default;
  explicit WireStringList(PortList items) : items_(std::move(items)) {}

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  QString at(std::size_t index) const;
  QStringList toStringList() const;

 private:
  PortList items_;
};

// The result decoders of the bridge object: each takes the converted payload of a reply and
// raises WireTypeError for a value of another type.
class MarovaneDecoders {
 public:
  static void _wire2api_unit(const PortValue& raw);
  static QString _wire2api_String(const PortValue& raw);
  static std::optional<QString> _wire2api_opt_String(const PortValue& raw);
  static bool _wire2api_bool(const PortValue& raw);
  static std::optional<bool> _wire2api_opt_box_autoadd_bool(const PortValue& raw);
  static std::int32_t _wire2api_i32(const PortValue& raw);
  static std::int64_t _wire2api_i64(const PortValue& raw);
  static std::size_t _wire2api_usize(const PortValue& raw);
  static std::optional<std::int32_t> _wire2api_opt_box_autoadd_i32(const PortValue& raw);
  // A real number only: an integer payload is refused.
  static double _wire2api_f64(const PortValue& raw);
  static WireStringList _wire2api_StringList(const PortValue& raw);
  static std::optional<QList<std::int32_t>> _wire2api_opt_int_32_list(const PortValue& raw);
  static CursorShape _wire2api_cursor_shape(const PortValue& raw);
  static std::optional<CursorShape> _wire2api_opt_box_autoadd_cursor_shape(const PortValue& raw);
  static EventToUI _wire2api_event_to_ui(const PortValue& raw);
};

}  // namespace marovane::bridge
