#include "models/input_model/pointer_mapping.h"

#include <algorithm>
#include <cmath>

namespace marovane::ui {

QString buttonNameOf(int bits) {
  switch (bits) {
    case 1:
      return QStringLiteral("left");
    case 2:
      return QStringLiteral("right");
    case 4:
      return QStringLiteral("wheel");
    case 8:
      return QStringLiteral("back");
    case 16:
      return QStringLiteral("forward");
    default:
      return {};
  }
}

std::optional<QPointF> getPointInRemoteRect(bool strict, const QString& peerPlatform, const QString& kind,
                                            const QString& evtType, const QRectF& rect, int buttons, double x,
                                            double y) {
  // A Windows peer takes the pixel just past the last one as the edge itself.
  const double inset = peerPlatform == QLatin1String("Windows") ? 0 : 1;
  const double l = rect.left();
  const double t = rect.top();
  const double r = rect.left() + rect.width() - inset;
  const double b = rect.top() + rect.height() - inset;
  constexpr double tolerance = 5;
  if (x >= l - tolerance && x < l) x = l;
  if (x > r && x <= r + tolerance) x = r;
  if (y >= t - tolerance && y < t) y = t;
  if (y > b && y <= b + tolerance) y = b;
  const bool outX = x < l || x > r;
  const bool outY = y < t || y > b;
  if (strict) {
    const bool leftRelease = buttons == 1 && evtType == QLatin1String("up");
    if (kind == QLatin1String("mouse") && (outX || outY) && !leftRelease) return std::nullopt;
    return QPointF(x, y);
  }
  if (outX && outY) return std::nullopt;
  return QPointF(std::clamp(x, l, r), std::clamp(y, t, b));
}

QPointF setNearestEdge(const QRectF& rect, double x, double y) {
  const double dl = x - rect.left();
  const double dr = (rect.left() + rect.width() - 1) - x;
  const double dt = y - rect.top();
  const double db = (rect.top() + rect.height() - 1) - y;
  QPointF point(x, y);
  if (dl < dr && dl < dt && dl < db) point.setX(rect.left());
  if (dr < dl && dr < dt && dr < db) point.setX(rect.left() + rect.width() - 1);
  if (dt < dl && dt < dr && dt < db) point.setY(rect.top());
  if (db < dl && db < dr && db < dt) point.setY(rect.top() + rect.height() - 1);
  return point;
}

std::optional<QPointF> remotePointOf(const RemoteMapping& mapping, double x, double y) {
  const CanvasCoords& c = mapping.canvas;
  const double s = c.scale;
  double u = 0;
  double v = 0;
  if (c.scrollStyle == ScrollStyle::scrollauto) {
    u = x - c.x;
    v = y - c.y;
  } else {
    const double w = mapping.rect.width() * s;
    const double h = mapping.rect.height() * s;
    u = x + c.scrollX * w;
    v = y + c.scrollY * h;
    if (c.size.width() > w) u -= (c.size.width() - w) / 2;
    if (c.size.height() > h) v -= (c.size.height() - h) / 2;
  }
  u /= s;
  v /= s;
  // A shrunk image keeps its last remote column and row reachable.
  if (s > 0 && s < 1) {
    if (c.size.width() - x < 3) u += 1 / s - 1;
    if (c.size.height() - y < 3) v += 1 / s - 1;
  }
  u += mapping.rect.left();
  v += mapping.rect.top();
  if (mapping.onExit) {
    const QPointF edge = setNearestEdge(mapping.rect, u, v);
    u = edge.x();
    v = edge.y();
  }
  return getPointInRemoteRect(true, mapping.peerPlatform, mapping.kind, mapping.evtType, mapping.rect,
                              mapping.buttons, u, v);
}

const RemoteWindowCoords* findRemoteCoords(const std::vector<RemoteWindowCoords>& coords, double x, double y) {
  for (const RemoteWindowCoords& entry : coords) {
    const QPointF offset = entry.relativeOffset;
    if (offset.x() <= x && x <= offset.x() + entry.windowRect.width() && offset.y() <= y &&
        y <= offset.y() + entry.windowRect.height()) {
      return &entry;
    }
  }
  return nullptr;
}

std::pair<int, int> wheelStepsOf(QPointF scrollDelta) {
  auto negatedSign = [](long long value) { return value > 0 ? -1 : (value < 0 ? 1 : 0); };
  const double dx = scrollDelta.x();
  const double dy = scrollDelta.y();
  if (std::abs(dx) > std::abs(dy)) return {negatedSign(static_cast<long long>(dx)), 0};
  return {0, negatedSign(static_cast<long long>(dy))};
}

}  // namespace marovane::ui
