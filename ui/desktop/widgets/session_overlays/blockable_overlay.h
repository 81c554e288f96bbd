#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "common/widgets/blockable_overlay_state.h"

namespace marovane::ui {

// The layers over a session page: the page itself (`underlying`) at the bottom, a blocker that
// covers it while the state's middle-blocked flag is set, and whatever the page's dialogs and
// floating windows put on top. While blocked the blocker takes every pointer event, and a press
// on it runs the state's on-block action; while not, it is hidden and the page gets them all.
class BlockableOverlay : public QObject {
  Q_OBJECT
 public:
  BlockableOverlay(QWidget* underlying, std::shared_ptr<BlockableOverlayState> state);
  ~BlockableOverlay() override;

  QWidget* underlying() const { return underlying_; }
  const std::shared_ptr<BlockableOverlayState>& state() const { return state_; }
  QWidget* blocker() const { return blocker_; }
  // Marks a child of the page as lying above the blocker (a dialog, a floating window).
  static void markAboveBlocker(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow(bool blocked);

  QPointer<QWidget> underlying_;
  std::shared_ptr<BlockableOverlayState> state_;
  QPointer<QWidget> blocker_;
};

}  // namespace marovane::ui
