#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The state of a remote toolbar: its pin, kept for this machine in the UI option
// "remoteMenubarState", and whether the session hides it.
class ToolbarState : public QObject {
  Q_OBJECT
 public:
  explicit ToolbarState(bridge::MarovaneImpl& bridge, QObject* parent = nullptr);

  bool pin() const { return pin_; }
  QCoro::Task<void> switchPin();
  // The toolbar is hidden in the session: the session's toggle "hide-toolbar" flips with it.
  bool hide() const { return hide_; }
  QCoro::Task<void> switchHide(bridge::SessionId sessionId);

 Q_SIGNALS:
  void pinChanged(bool pin);
  void hideChanged(bool hide);

 private:
  QCoro::Task<void> savePin();

  bridge::MarovaneImpl& bridge_;
  bool pin_ = false;
  bool hide_ = false;
};

}  // namespace marovane::ui
