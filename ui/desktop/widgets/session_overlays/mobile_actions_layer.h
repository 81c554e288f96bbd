#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace marovane::ui {

class DraggableKeyPosition;
class FFI;

// The back, home and recent-apps bar of an Android peer over a session page: there once the peer
// has answered and its first frame is shown, visible while the dialog manager's mobile-actions
// flag is on. The bar's hide button turns the flag off; the dialog manager owns the bar.
class MobileActionsLayer : public QObject {
  Q_OBJECT
 public:
  MobileActionsLayer(QWidget* page, std::weak_ptr<FFI> ffi, DraggableKeyPosition& position);

  QWidget* bar() const { return bar_; }

 private:
  void sync();

  QPointer<QWidget> page_;
  std::weak_ptr<FFI> ffi_;
  DraggableKeyPosition& position_;
  QPointer<QWidget> bar_;
};

}  // namespace marovane::ui
