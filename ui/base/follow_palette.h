#pragma once

#include <QColor>
#include <QPalette>
#include <functional>

class QWidget;

namespace marovane::ui {

// Runs `apply` with the widget's colour of `role` now and again whenever that colour changes: a
// change of theme, or the widget put into a window of the other look (a page built before it
// is shown). What a widget drew once from its palette (a tinted icon, a label's colour) thereby
// follows the look of its window. The watch ends with the widget.
void followPalette(QWidget* widget, QPalette::ColorRole role, std::function<void(const QColor&)> apply);

}  // namespace marovane::ui
