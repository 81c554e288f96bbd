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
// The marks of dialog buttons and titles: a cross (cancel, close), a tick (OK), an "i" in a
// circle (a notice), a "!" in a triangle (a warning) and a pencil (an edit).
QIcon close(const QColor& colour);
QIcon done(const QColor& colour);
QIcon info(const QColor& colour);
QIcon warning(const QColor& colour);
QIcon edit(const QColor& colour);

}  // namespace marovane::ui::field_icons
