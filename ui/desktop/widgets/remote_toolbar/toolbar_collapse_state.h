#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// Whether a session's toolbar is collapsed to its handle: the session toggle "collapse_toolbar"
// as read once, switched by the handle's button; the auto-collapse sets it without storing.
// The toolbar shows nothing until it was read.
class ToolbarCollapseState : public QObject {
  Q_OBJECT
 public:
  explicit ToolbarCollapseState(bridge::MarovaneImpl& bridge, QObject* parent = nullptr);

  bool collapse() const { return collapse_; }
  bool initialized() const { return initialized_; }
  // Reads the stored value once; a failure still marks it read (expanded) and passes on.
  QCoro::Task<void> init(bridge::SessionId sessionId);
  // Flips and stores the value.
  void switchCollapse(const bridge::SessionId& sessionId);
  // Sets it without storing (the auto-collapse).
  void setCollapse(bool value);

 Q_SIGNALS:
  void changed();

 private:
  bridge::MarovaneImpl& bridge_;
  bool collapse_ = false;
  bool initialized_ = false;
  bool initializing_ = false;
};

}  // namespace marovane::ui
