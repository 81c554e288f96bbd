#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "desktop/widgets/remote_toolbar/toolbar_edge.h"

namespace marovane::ui {

class ClockTimer;
class DraggableShowHide;
class FFI;
class ToolbarBar;
class ToolbarDocking;
class ToolbarState;
class WindowContext;

// What the page hands the toolbar: the session, its pin and hide state, and the one listener
// slot for the pointer entering (true) or leaving (false) the remote image.
struct RemoteToolbarInputs {
  QString peerId;
  std::shared_ptr<FFI> ffi;
  ToolbarState* toolbarState = nullptr;
  std::function<void(std::uintptr_t key, std::function<void(bool)> listener)> setOnEnterOrLeaveImage;
  std::function<void(std::uintptr_t key)> removeOnEnterOrLeaveImage;
  // Makes the "Display Settings" button (given the set-full-screen step); none leaves the
  // place after Control empty.
  std::function<QWidget*(std::function<void(bool)> setFullscreen)> displayMenuFactory;
};

// The floating toolbar of a session page: the bar of buttons with its handle, docked at an edge
// of the page at a fraction along it. It places itself over its parent page; the drag preview
// lies under it. An unpinned, expanded toolbar collapses 5 s after the pointer went onto the
// image.
class RemoteToolbar : public QWidget {
  Q_OBJECT
 public:
  RemoteToolbar(WindowContext& context, RemoteToolbarInputs inputs, QWidget* page);
  ~RemoteToolbar() override;

  // The page was rebuilt: a docking sync after the next frame.
  void updateInputs();
  // Raises the auto-collapse delay anew.
  void triggerAutoHide();

  ToolbarDocking& docking() { return *docking_; }
  ToolbarState& collapseState() { return *collapse_; }
  ToolbarBar* bar() const { return bar_; }
  // The bar's surface, hidden while the toolbar is collapsed.
  QWidget* barFrame() const { return barFrame_; }
  DraggableShowHide* strip() const { return strip_; }
  QWidget* preview() const { return preview_; }
  // Whether the toolbar shows at all (initialized, placed, not hidden).
  bool shown() const;
  // The page keeps the toolbar out of sight while relative mouse mode holds the pointer.
  void setHiddenByPage(bool hidden);
  bool hiddenByPage() const { return hiddenByPage_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void place();
  void placePreview();
  void measureAfterFrame();
  void autoHideProc();
  void setFullscreen(bool on);

  WindowContext& context_;
  RemoteToolbarInputs inputs_;
  QPointer<QWidget> page_;
  ToolbarDocking* docking_ = nullptr;
  ToolbarState* collapse_ = nullptr;  // the page's, or the toolbar's own without one
  QWidget* barFrame_ = nullptr;
  QWidget* barScroll_ = nullptr;
  ToolbarBar* bar_ = nullptr;
  DraggableShowHide* strip_ = nullptr;
  QPointer<QWidget> preview_;
  std::unique_ptr<ClockTimer> autoHide_;
  bool cursorOverImage_ = false;
  bool hiddenByPage_ = false;
};

}  // namespace marovane::ui
