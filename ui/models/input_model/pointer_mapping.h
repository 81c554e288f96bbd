#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "models/remote_window_coords/remote_window_coords.h"

namespace marovane::ui {

// The name of one button bit ("left", "right", "wheel", "back", "forward"); "" for any other
// value, combinations included.
QString buttonNameOf(int bits);

// The edge tolerance and the display limits; strict mode refuses a mouse point still outside
// (apart from a left release), clamping mode clamps it unless it is outside on both axes.
std::optional<QPointF> getPointInRemoteRect(bool strict, const QString& peerPlatform, const QString& kind,
                                            const QString& evtType, const QRectF& rect, int buttons, double x,
                                            double y);

// The point moved onto the strictly nearest edge; equal smallest distances move nothing.
QPointF setNearestEdge(const QRectF& rect, double x, double y);

// What maps a canvas point onto the peer's displays.
struct RemoteMapping {
  QRectF rect;
  CanvasCoords canvas;
  QString peerPlatform;
  QString kind = QStringLiteral("mouse");
  QString evtType;
  int buttons = 1;
  bool onExit = false;
};

// The canvas point (window minus its edges) as a point on the peer's displays (`rect`), or none.
std::optional<QPointF> remotePointOf(const RemoteMapping& mapping, double x, double y);

// The first window whose frame, placed at its relative offset, holds the point.
const RemoteWindowCoords* findRemoteCoords(const std::vector<RemoteWindowCoords>& coords, double x, double y);

// The wheel message's (x, y): the dominant axis's value truncated, as the negated sign.
std::pair<int, int> wheelStepsOf(QPointF scrollDelta);

}  // namespace marovane::ui
