#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace marovane::ui {

// The toolbar's single-colour pictures by asset path ("assets/close.svg", ...), drawn in
// `color` at `size` x `size`; an unknown path gives an empty picture.
QPixmap toolbarIcon(const QString& assetPath, const QColor& color, int size, qreal devicePixelRatio = 1.0);

}  // namespace marovane::ui
