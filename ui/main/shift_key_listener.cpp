#include "main/shift_key_listener.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "models/global_models/global_models.h"

namespace marovane::ui {

namespace {

// The native codes of the right Shift key: the X11 key symbol and the macOS virtual key.
constexpr quint32 kX11ShiftRight = 0xffe2;
constexpr quint32 kMacShiftRight = 60;

}  // namespace

ShiftKeyListener::ShiftKeyListener(PeerTabModel& model, QWidget* window)
    : QObject(window), window_(window), model_(model) {
  // Keys go to the focused view, so the listener hears the whole application and keeps what
  // lands in its window.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
}

bool ShiftKeyListener::isLeftShift(const QKeyEvent& event) {
  if (event.key() != Qt::Key_Shift) return false;
  const quint32 native = event.nativeVirtualKey();
  return native != kX11ShiftRight && native != kMacShiftRight;
}

bool ShiftKeyListener::eventFilter(QObject* watched, QEvent* event) {
  auto* target = qobject_cast<QWidget*>(watched);
  const bool ours = target != nullptr && window_ != nullptr && target->window() == window_;
  if (ours && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat() && isLeftShift(*key)) model_.setShiftDown(event->type() == QEvent::KeyPress);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace marovane::ui
