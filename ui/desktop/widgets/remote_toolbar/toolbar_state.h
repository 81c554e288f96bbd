#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The state of one session tab's remote toolbar: its pin, kept for this machine in the UI option
// "remoteMenubarState" (one value for all sessions), and whether the session collapses it to its
// handle ("collapse_toolbar") or hides it ("hide-toolbar"), both toggles of the session.
class ToolbarState : public QObject {
  Q_OBJECT
 public:
  explicit ToolbarState(bridge::MarovaneImpl& bridge, QObject* parent = nullptr);

  bool pin() const { return pin_; }
  QCoro::Task<void> switchPin();
  bool collapse() const { return collapse_; }
  bool hide() const { return hide_; }
  bool initialized() const { return initialized_; }

  // Reads the session's two toggles once; a second call, or one while the first waits, does
  // nothing. A failure still marks the state initialized (the toolbar shows, expanded) and is
  // passed on.
  QCoro::Task<void> init(bridge::SessionId sessionId);
  // Flip the shown state at once; the session's toggle follows without being waited for.
  QCoro::Task<void> switchHide(bridge::SessionId sessionId);
  // The user's collapse or expand: the session's toggle ends as the shown state, so the next
  // session opens the toolbar as the user left it (after an auto-collapse, expanding stores
  // nothing new).
  QCoro::Task<void> switchCollapse(bridge::SessionId sessionId);
  // Collapses or expands without storing: the auto-collapse lasts for this toolbar only.
  void setCollapse(bool collapse);

 Q_SIGNALS:
  void pinChanged(bool pin);
  void hideChanged(bool hide);
  void collapseChanged(bool collapse);
  void initializedChanged(bool initialized);

 private:
  QCoro::Task<void> savePin();
  void toggleInSession(bridge::SessionId sessionId, const QString& option);
  void finishInit();

  bridge::MarovaneImpl& bridge_;
  bool pin_ = false;
  bool collapse_ = false;
  // What the session's "collapse_toolbar" toggle holds, as read and as toggled since.
  bool storedCollapse_ = false;
  bool hide_ = false;
  bool initialized_ = false;
  bool initializing_ = false;
};

}  // namespace marovane::ui
