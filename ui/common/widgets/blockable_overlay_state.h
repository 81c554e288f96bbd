#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "base/observable_values.h"

namespace marovane::ui {

// The overlay state of one session page: the widget its dialogs and floating windows are put
// on, and whether the blocker layer above the remote view swallows pointer input (while the
// chat window has the focus). A press on the blocker runs `onBlock`.
class BlockableOverlayState : public QObject {
  Q_OBJECT
 public:
  QWidget* overlay() const { return overlay_; }
  void setOverlay(QWidget* overlay) { overlay_ = overlay; }

  bool middleBlocked() const { return middleBlocked_.value(); }
  // Tells the listeners only when the value changes.
  void setMiddleBlocked(bool blocked) { middleBlocked_.set(blocked); }
  // Runs `listener` on every change of the flag, for as long as `context` lives.
  void addMiddleBlockedListener(QObject* context, std::function<void(bool)> listener) {
    connect(&middleBlocked_, &ObservableFlag::changed, context, std::move(listener));
  }

  std::function<void()> onBlock{};

 private:
  QPointer<QWidget> overlay_;
  ObservableFlag middleBlocked_{false};
};

}  // namespace marovane::ui
