#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <functional>

class QPainter;

namespace marovane::ui::settings_icons {

// The tab column's drawn icons by name ("gearOutlined", "gearFilled", "padlockOutlined" ...),
// tinted in the given colour; an empty icon for an unknown name.
QIcon icon(const QString& name, const QColor& color);

// A square picture of `side` logical pixels drawn by `draw` at twice that resolution, so that it
// stays sharp on a Retina screen; transparent where nothing is drawn, its painter antialiased.
QPixmap drawn(int side, const std::function<void(QPainter&)>& draw);

}  // namespace marovane::ui::settings_icons
