#include "desktop/widgets/tabbar/bar_gestures.h"

#include <QApplication>
#include <QMouseEvent>

namespace marovane::ui {

namespace {
const char* const kDragOnly = "marovaneBarDragOnly";
}  // namespace

void BarGestures::watchDragOnly(QObject* object) {
  object->setProperty(kDragOnly, true);
  object->installEventFilter(this);
}

void BarGestures::endDrag() {
  pressed_ = false;
  if (!dragging_) return;
  dragging_ = false;
  if (onDragEnd) onDragEnd();
}

bool BarGestures::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      endDrag();
      pressed_ = true;
      dragging_ = false;
      // An event that a child ignores reaches the bar too; the press decides what a tap is.
      tapAllowed_ = !watched->property(kDragOnly).toBool();
      pressPos_ = mouse->globalPosition().toPoint();
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A system move keeps the release from the bar: the next plain move shows it is over.
      if (!(mouse->buttons() & Qt::LeftButton)) {
        endDrag();
        break;
      }
      if (!pressed_ || dragging_) break;
      if ((mouse->globalPosition().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance()) break;
      dragging_ = true;
      if (onDragStart) onDragStart();
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !pressed_) break;
      if (dragging_) {
        endDrag();
      } else if (tapAllowed_ && onTap) {
        onTap();
      }
      pressed_ = false;
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace marovane::ui
