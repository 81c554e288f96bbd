#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QMenu;

namespace marovane::ui {

struct UiClock;

// Where a tab's right-click menu goes: to the right of the pointer and above it, below it when
// there is no room above, and always inside the screen.
QPoint rightMenuPosition(QPoint anchor, QSize menu, QRect screen);

// Shows the built menu at the pointer with a transparent background; it deletes itself when
// closed and closes by itself after 300 s at the latest. Answers the menu (null when none was
// built).
QMenu* showRightMenu(const std::function<QMenu*()>& builder, QPoint globalPos, const UiClock& clock);

}  // namespace marovane::ui
