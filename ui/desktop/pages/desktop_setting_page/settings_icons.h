#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace marovane::ui::settings_icons {

// The tab column's drawn icons by name ("gearOutlined", "gearFilled", "padlockOutlined" ...),
// tinted in the given colour; an empty icon for an unknown name.
QIcon icon(const QString& name, const QColor& color);

}  // namespace marovane::ui::settings_icons
