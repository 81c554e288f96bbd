#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace marovane::ui {

// The SVG document `svg` drawn to fill `pixels`, on transparent; a null image when `svg` is not
// a document that can be drawn or `pixels` is empty. Documents are read through Qt's SVG
// image-format plug-in, so the SVG library is loaded where a drawing is first needed instead of
// at start-up.
QImage svgImage(const QByteArray& svg, QSize pixels);

}  // namespace marovane::ui
