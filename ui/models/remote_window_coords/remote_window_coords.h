#pragma once

#include <QJsonValue>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "models/remote_window_coords/scroll_style.h"

namespace marovane::ui {

// Where and how large a remote window draws its peer's image: the canvas offsets, scale, scroll
// fractions and style, and the canvas area.
struct CanvasCoords {
  double x = 0;
  double y = 0;
  double scale = 1.0;
  double scrollX = 0;
  double scrollY = 0;
  ScrollStyle scrollStyle = ScrollStyle::scrollauto;
  QSizeF size{0, 0};

  // {"x","y","scale","scrollX","scrollY","scrollStyle","size":{"w","h"}}, in that order.
  nlohmann::ordered_json toJson() const;
  // None when a member is missing or not a number; an unknown "scrollStyle" reads as scrollauto.
  static std::optional<CanvasCoords> fromJson(const QJsonValue& json);
};

// The remote cursor's position in the peer's coordinates: {"offset_x","offset_y"}.
struct CursorCoords {
  double offsetX = 0;
  double offsetY = 0;

  nlohmann::ordered_json toJson() const;
  static std::optional<CursorCoords> fromJson(const QJsonValue& json);
};

// What a remote window answers to "remote_window_coords": its frame, its canvas, its cursor and
// the rectangle of the displays it shows in peer coordinates. Other windows of the same peer use
// it to carry a drag across windows.
struct RemoteWindowCoords {
  QRectF windowRect;
  CanvasCoords canvas;
  CursorCoords cursor;
  QRectF remoteRect;
  // Filled in by the receiving window (the sender's frame relative to its own); never written.
  QPointF relativeOffset;

  // {"canvas","cursor","windowRect","remoteRect"}, in that order; rectangles as {"l","t","w","h"}.
  nlohmann::ordered_json toJson() const;
  QString toJsonText() const;
  // The JSON object or its text; none when any member is missing or malformed.
  static std::optional<RemoteWindowCoords> fromJson(const QJsonValue& json);
};

}  // namespace marovane::ui
