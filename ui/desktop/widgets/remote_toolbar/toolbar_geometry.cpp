#include "desktop/widgets/remote_toolbar/toolbar_geometry.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace marovane::ui {

namespace {
constexpr double kEdgeHysteresis = 50;
}  // namespace

QString toolbarEdgeName(ToolbarEdge edge) {
  switch (edge) {
    case ToolbarEdge::right:
      return QStringLiteral("right");
    case ToolbarEdge::bottom:
      return QStringLiteral("bottom");
    case ToolbarEdge::left:
      return QStringLiteral("left");
    case ToolbarEdge::top:
      break;
  }
  return QStringLiteral("top");
}

ToolbarEdge toolbarEdgeFromName(const QString& name) {
  if (name == QStringLiteral("right")) return ToolbarEdge::right;
  if (name == QStringLiteral("bottom")) return ToolbarEdge::bottom;
  if (name == QStringLiteral("left")) return ToolbarEdge::left;
  return ToolbarEdge::top;
}

QPointF alignmentForEdge(ToolbarEdge edge, double fraction) {
  const double a = 2 * fraction - 1;
  switch (edge) {
    case ToolbarEdge::right:
      return {1, a};
    case ToolbarEdge::bottom:
      return {a, 1};
    case ToolbarEdge::left:
      return {-1, a};
    case ToolbarEdge::top:
      break;
  }
  return {a, -1};
}

QSizeF toolbarSizeForEdge(ToolbarEdge edge, std::optional<QSizeF> size) {
  const bool horizontal = isHorizontalEdge(edge);
  if (!size) return horizontal ? QSizeF(360, 40) : QSizeF(40, 360);
  const double longer = std::max(size->width(), size->height());
  const double shorter = std::min(size->width(), size->height());
  return horizontal ? QSizeF(longer, shorter) : QSizeF(shorter, longer);
}

std::pair<double, double> fractionBoundsForEdge(ToolbarEdge edge, double left, double right) {
  if (isHorizontalEdge(edge)) return {left, right};
  return {0.0, 1.0};
}

QString toolbarRawFraction(ToolbarEdge edge, const std::optional<QString>& dragX, bool multiEdge,
                           const std::optional<QString>& frac) {
  const QString x = dragX.value_or(QString());
  const QString f = frac.value_or(QString());
  const QString middle = QStringLiteral("0.5");
  if (multiEdge) {
    if (!f.isEmpty()) return f;
    if (edge == ToolbarEdge::top) return x.isEmpty() ? middle : x;
    return middle;
  }
  return x.isEmpty() ? middle : x;
}

QPointF toolbarOffsetForEdge(ToolbarEdge edge, QSizeF view, QSizeF toolbar, double fraction) {
  const double dw = view.width() - toolbar.width();
  const double dh = view.height() - toolbar.height();
  switch (edge) {
    case ToolbarEdge::right:
      return {dw, dh * fraction};
    case ToolbarEdge::bottom:
      return {dw * fraction, dh};
    case ToolbarEdge::left:
      return {0, dh * fraction};
    case ToolbarEdge::top:
      break;
  }
  return {dw * fraction, 0};
}

double fractionForAlignedDrag(double pointer, double grab, double low, double extent, double high,
                              double toolbarExtent) {
  const double room = extent - toolbarExtent;
  double f;
  if (room > 0) {
    f = (pointer - grab) / room;
    if (f < low) f = low;
  } else {
    f = low > 0.5 ? low : 0.5;
  }
  if (f > high) f = high;
  return f;
}

ToolbarEdge nearestToolbarEdge(QPointF pointer, QSizeF view, ToolbarEdge current) {
  const ToolbarEdge order[] = {ToolbarEdge::top, ToolbarEdge::right, ToolbarEdge::bottom, ToolbarEdge::left};
  const double distances[] = {pointer.y(), view.width() - pointer.x(), view.height() - pointer.y(), pointer.x()};
  auto distanceOf = [&](int index) {
    return order[index] == current ? distances[index] - kEdgeHysteresis : distances[index];
  };
  ToolbarEdge best = current;
  double bestDistance = distanceOf(static_cast<int>(current));
  for (int i = 0; i < 4; ++i) {
    const double d = distanceOf(i);
    if (d < bestDistance) {
      best = order[i];
      bestDistance = d;
    }
  }
  return best;
}

std::optional<double> parseFraction(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  bool ok = false;
  const double value = text->trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::pair<double, double> usableDragBounds(std::optional<double> left, std::optional<double> right) {
  const double low = left.value_or(0.0);
  const double high = right.value_or(1.0);
  if (low > high) return {0.0, 1.0};
  return {low, high};
}

QString fractionText(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
    text += QStringLiteral(".0");
  return text;
}

}  // namespace marovane::ui
