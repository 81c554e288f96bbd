#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/translate/translate.h"
#include "desktop/widgets/remote_toolbar/toolbar_drag.h"
#include "desktop/widgets/remote_toolbar/toolbar_edge.h"
#include "desktop/widgets/remote_toolbar/toolbar_icons.h"

class QAbstractButton;
class QBoxLayout;


namespace marovane::ui {

class FFI;
class StateGlobal;
class ToolbarState;
class ToolbarDocking;

// The toolbar's handle: a 20 px strip along the edge with the drag grip, the display switch of
// the collapsed toolbar, the full-screen button and the button that collapses and expands the
// toolbar. Dragging the grip moves a picture of the
// strip over the page, shows where the toolbar will land and places it on release.
class DraggableShowHide : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kThickness = 20;

  DraggableShowHide(ToolbarDocking& docking, ToolbarState& collapse, StateGlobal& state,
                    std::weak_ptr<FFI> ffi, Translator translate, bool multiEdge,
                    std::function<void(bool)> setFullscreen, QWidget* page, QWidget* parent = nullptr);
  ~DraggableShowHide() override;

  // Lays the strip along the edge with the two corners away from it rounded.
  void setEdge(ToolbarEdge edge);
  void refresh();

  QWidget* grip() const { return grip_; }
  QAbstractButton* monitorSwitchButton() const { return monitorSwitch_; }
  QAbstractButton* fullscreenButton() const { return fullscreen_; }
  QAbstractButton* showHideButton() const { return showHide_; }
  ToolbarDragTracker& tracker() { return tracker_; }
  // The moving picture of the strip while a drag runs.
  QLabel* dragImage() const { return dragImage_; }

  // The grip's pointer steps, in the page's coordinates.
  void gripPressed(QPointF pagePos);
  void gripMoved(QPointF pagePos);
  void gripReleased();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void moveDragImage(QPointF pagePos);

  ToolbarDocking& docking_;
  ToolbarState& collapse_;
  StateGlobal& state_;
  std::weak_ptr<FFI> ffi_;
  Translator translate_;
  bool multiEdge_;
  std::function<void(bool)> setFullscreen_;
  QPointer<QWidget> page_;
  ToolbarDragTracker tracker_;
  ToolbarEdge edge_ = ToolbarEdge::top;
  QBoxLayout* layout_ = nullptr;
  QWidget* grip_ = nullptr;
  QAbstractButton* monitorSwitch_ = nullptr;
  QAbstractButton* fullscreen_ = nullptr;
  QAbstractButton* showHide_ = nullptr;
  QPointer<QLabel> dragImage_;
  QPointF imageGrab_;
  std::optional<QPointF> pressedAt_;
  bool dragStarted_ = false;
  CachedBackground background_;
};

}  // namespace marovane::ui
