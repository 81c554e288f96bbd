#pragma once

// How well what a widget paints stands out from its ground, read from the rendering, for the
// tests of looks and themes.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <algorithm>

#include "orlena_theme/contrast.h"

namespace marovane::ui::testing {

// The largest contrast to `ground` that the pixels of `area` reach.
inline double strongestInk(const QImage& image, const QRect& area, const QColor& ground) {
  double strongest = 1;
  const QRect inside = area & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      strongest = std::max(strongest, contrastRatio(image.pixelColor(x, y), ground));
    }
  }
  return strongest;
}

// The same over the widget, as its window renders it.
inline double strongestInk(QWidget* widget, const QColor& ground) {
  QWidget* window = widget->window();
  const QImage shown = window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).toImage();
  return strongestInk(shown, shown.rect(), ground);
}

}  // namespace marovane::ui::testing
