#include "desktop/widgets/menu/popup_menu_layout.h"

#include <algorithm>
#include <limits>

namespace marovane::ui {

namespace {

// The parts into which features that run across the whole overlay split it.
std::vector<QRectF> subScreens(const QRectF& whole, const std::vector<QRectF>& avoid) {
  std::vector<QRectF> screens{whole};
  for (const QRectF& feature : avoid) {
    std::vector<QRectF> next;
    for (const QRectF& screen : screens) {
      if (feature.top() <= screen.top() && feature.bottom() >= screen.bottom() && feature.left() > screen.left() &&
          feature.right() < screen.right()) {
        next.emplace_back(QPointF(screen.left(), screen.top()), QPointF(feature.left(), screen.bottom()));
        next.emplace_back(QPointF(feature.right(), screen.top()), QPointF(screen.right(), screen.bottom()));
      } else if (feature.left() <= screen.left() && feature.right() >= screen.right() && feature.top() > screen.top() &&
                 feature.bottom() < screen.bottom()) {
        next.emplace_back(QPointF(screen.left(), screen.top()), QPointF(screen.right(), feature.top()));
        next.emplace_back(QPointF(screen.left(), feature.bottom()), QPointF(screen.right(), screen.bottom()));
      } else {
        next.push_back(screen);
      }
    }
    screens = std::move(next);
  }
  return screens;
}

double distanceTo(const QRectF& rect, QPointF point) {
  const double dx = std::max({rect.left() - point.x(), 0.0, point.x() - rect.right()});
  const double dy = std::max({rect.top() - point.y(), 0.0, point.y() - rect.bottom()});
  return dx * dx + dy * dy;
}

}  // namespace

QPointF layoutPopupMenu(const PopupMenuPlacement& p) {
  const QSizeF size = p.panel;
  double top = p.position.top();
  double left = p.rightToLeft ? p.overlay.width() - p.position.right() - size.width() : p.position.left();

  const QRectF anchor(QPointF(p.position.left(), p.position.top()),
                      QPointF(p.overlay.width() - p.position.right(), p.overlay.height() - p.position.bottom()));
  QRectF screen(QPointF(0, 0), p.overlay);
  double best = std::numeric_limits<double>::max();
  for (const QRectF& candidate : subScreens(screen, p.avoid)) {
    const double d = distanceTo(candidate, anchor.center());
    if (d < best) {
      best = d;
      screen = candidate;
    }
  }

  if (p.parentRect && left + size.width() > screen.right() - p.padding.right()) left = p.parentRect->left() - size.width();

  if (left < screen.left() + p.padding.left()) {
    left = screen.left() + p.padding.left();
  } else if (left + size.width() > screen.right() - p.padding.right()) {
    left = screen.right() - size.width() - p.padding.right();
  }
  if (top < screen.top() + p.padding.top()) {
    top = p.padding.top();
  } else if (top + size.height() > screen.bottom() - p.padding.bottom()) {
    top = screen.bottom() - size.height() - p.padding.bottom();
  }
  return {left, top};
}

PopupMenuPlacement subMenuPlacement(QSizeF overlay, QRectF parentItem, QSizeF panel, QMarginsF padding) {
  const QRectF shifted = parentItem.translated(parentItem.width(), 0);
  return {.overlay = overlay,
          .position = QMarginsF(shifted.left(), shifted.top(), overlay.width() - shifted.right(),
                                overlay.height() - shifted.bottom()),
          .panel = panel,
          .padding = padding,
          .parentRect = parentItem};
}

}  // namespace marovane::ui
