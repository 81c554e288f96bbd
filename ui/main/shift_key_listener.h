#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace marovane::ui {

class PeerTabModel;

// The main window's key listener: the left Shift key held or released selects ranges in the
// peer lists.
class ShiftKeyListener : public QObject {
  Q_OBJECT
 public:
  ShiftKeyListener(PeerTabModel& model, QWidget* window);
  // Whether a key event is the left Shift key. The right one is told apart by its native key
  // where the platform gives it; a Shift event without native data counts as the left one.
  static bool isLeftShift(const QKeyEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  PeerTabModel& model_;
};

}  // namespace marovane::ui
