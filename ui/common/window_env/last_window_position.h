#pragma once

#include <QString>
#include <optional>

namespace marovane::ui {

// One saved window frame in screen points; every field may be absent.
struct LastWindowPosition {
  std::optional<double> width;
  std::optional<double> height;
  std::optional<double> offsetWidth;
  std::optional<double> offsetHeight;
  std::optional<bool> isMaximized;
  std::optional<bool> isFullscreen;

  // "" gives none; unreadable text is logged and gives none.
  static std::optional<LastWindowPosition> loadFromString(const QString& text);
  // Keys in fixed order, absent fields as null, numbers always with a fractional part.
  QString toString() const;
  bool equals(const LastWindowPosition& other) const { return *this == other; }
  bool operator==(const LastWindowPosition&) const = default;
};

}  // namespace marovane::ui
