#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The pin of a remote toolbar, kept for this machine in the UI option "remoteMenubarState".
class ToolbarState : public QObject {
  Q_OBJECT
 public:
  explicit ToolbarState(bridge::MarovaneImpl& bridge, QObject* parent = nullptr);

  bool pin() const { return pin_; }
  QCoro::Task<void> switchPin();

 Q_SIGNALS:
  void pinChanged(bool pin);

 private:
  QCoro::Task<void> savePin();

  bridge::MarovaneImpl& bridge_;
  bool pin_ = false;
};

}  // namespace marovane::ui
