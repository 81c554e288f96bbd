#pragma once

#include <QColor>
#include <QIcon>

namespace marovane::ui::field_icons {

// The small outlined icons that dialog fields show before or after their text, drawn in one
// colour so that they follow the theme.
QIcon lock(const QColor& colour);
QIcon account(const QColor& colour);
QIcon email(const QColor& colour);
// The eye of a password field: open while the text is shown, crossed out while it is hidden.
QIcon eye(const QColor& colour, bool crossedOut);

}  // namespace marovane::ui::field_icons
