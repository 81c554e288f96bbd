#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

namespace marovane::ui {

// Turns the mouse on the tab bar into the bar's two gestures: a drag (moving the pointer with
// the left button down past the system's drag distance) and a tap (press and release without
// such a move). Installed on the bar and on every widget of it that should act as drag area.
class BarGestures : public QObject {
  Q_OBJECT
 public:
  explicit BarGestures(QObject* parent = nullptr) : QObject(parent) {}

  std::function<void()> onDragStart;
  // The end or the cancellation of a drag.
  std::function<void()> onDragEnd;
  std::function<void()> onTap;

  // Tabs select themselves on a tap; on them only a drag counts.
  void watchDragOnly(QObject* object);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void endDrag();
  QPoint pressPos_;
  bool pressed_ = false;
  bool dragging_ = false;
  bool tapAllowed_ = false;
};

}  // namespace marovane::ui
