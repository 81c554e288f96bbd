#pragma once

#include <QRect>

class QWidget;

namespace marovane::ui {

// Where a top-level widget is, and putting it there. A window's frame is read, stored and set as
// one rectangle: its content (the area the app draws, without the frame the window manager adds
// around it), in screen points, whether or not the window is mapped. The toolkit's own position
// of a window means its frame's corner once the window manager's frame is known and the content's
// corner before, so a window placed as it was read would move by the frame's margins.
namespace window_geometry {

// The window's content rectangle.
QRect contentRect(const QWidget& window);
// Sets the content rectangle; a placement still waiting for the window's frame is dropped.
void setContentRect(QWidget& window, const QRect& content);

// Where `place` puts a window in the work area of its screen.
enum class Anchor { center, topRight };

// The content rectangle that puts a window of this content size, with the frame margins given,
// at the anchor of the work area: the whole window, frame included, centred or in the corner.
QRect anchoredContent(const QRect& workArea, const QSize& content, const QMargins& frame, Anchor anchor);

// Puts the window, its frame included, at the anchor of its screen's work area at its present
// size. The frame of a window that is not on the screen yet is not known: the window is placed
// again at the same anchor, at the size it then has, when it is first exposed (and after that
// while the frame does not hold the content yet), unless it was placed otherwise meanwhile.
void place(QWidget& window, Anchor anchor);

}  // namespace window_geometry

}  // namespace marovane::ui
