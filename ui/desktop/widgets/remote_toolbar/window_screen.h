#pragma once

#include <QPointer>
#include <QRectF>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace marovane::ui {

// The screen that holds a window, in logical screen points: its frame, its visible frame (without
// the menu bar and dock) and its scale factor.
struct WindowScreen {
  QRectF frame;
  QRectF visibleFrame;
  double scaleFactor = 1.0;
};

// Tells the screen of a window; throws when there is none to tell.
using WindowScreenSource = std::function<QCoro::Task<WindowScreen>()>;

// The screen that holds the widget's window, as Qt places it.
WindowScreenSource widgetScreenSource(QPointer<QWidget> widget);

}  // namespace marovane::ui
