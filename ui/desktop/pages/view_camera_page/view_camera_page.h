#pragma once

#include <QJsonObject>
#include <QUuid>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "common/window_context/window_teardown.h"
#include "desktop/pages/session_page/page_session.h"
#include "desktop/pages/session_page/session_page_window.h"
#include "models/tab_controller/tab_info.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

class CameraRawPointerMouseRegion;
class FFI;
class ImagePaint;
class RawTouchGestureDetectorRegion;
class RemoteToolbar;
class SessionOverlays;
class ToolbarState;
class WindowContext;

// The page of one camera session: it runs the session as a camera session and shows the peer's
// camera where the canvas puts it. A camera only shows a picture: the page takes no keyboard,
// sets no cursor of its own, keeps the toolbar in relative mouse mode and passes only hovers of
// the pointer on to the session.
class ViewCameraPage : public QWidget, public SessionDisplayPage, public SessionPage {
  Q_OBJECT
 public:
  ViewCameraPage(WindowContext& context, QJsonObject sessionArguments, QUuid sessionId, QWidget* parent = nullptr);
  ~ViewCameraPage() override;

  PageSession& pageSession() override { return session_; }
  const PageSession& pageSession() const override { return session_; }
  const QString& id() const { return session_.peerId(); }
  const std::shared_ptr<FFI>& ffi() const { return session_.ffi(); }
  QString sessionIdText() const { return session_.sessionIdText(); }
  const QJsonObject& windowArguments() const { return session_.arguments(); }

  bool isCameraPage() const override { return true; }
  int currentDisplay() const override;
  // The window's camera closeSessionOnDispose entry for this peer becomes false.
  void keepSessionOnDispose() override;

  // An event of the page's window, as the window system reports it.
  void onWindowEvent(WindowEvent event);

  bool cursorOverImage() const { return cursorOverImage_; }
  ImagePaint& imagePaint() { return *imagePaint_; }
  RawTouchGestureDetectorRegion* touchRegion() const { return touchRegion_; }
  CameraRawPointerMouseRegion* pointerRegion() const { return pointerRegion_; }
  SessionOverlays& overlays() { return *overlays_; }
  RemoteToolbar* toolbar() const { return toolbar_; }
  ToolbarState& toolbarState() const { return *toolbarState_; }
  // How often the layout-driven view was built and asked for a view-style update.
  int viewBuilds() const { return viewBuilds_; }

  // The one enter/leave callback slot that the remote toolbar fills.
  void setEnterOrLeaveImageCallback(std::uintptr_t key, std::function<void(bool)> callback) {
    enterOrLeaveImage_.set(key, std::move(callback));
  }
  void clearEnterOrLeaveImageCallback(std::uintptr_t key) { enterOrLeaveImage_.clear(key); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The page's part of the session's end, run with the window's sessions or when the page goes
  // alone: its textures, input and image are let go, then the session closes.
  void dispose();
  void buildInputRegions();
  // The pointer entered or left the camera image.
  void enterView();
  void leaveView(QPointF windowPosition);
  void requestViewFocus();
  // The view around the image is built anew (a new size, a new display, the page's body rebuilt):
  // it asks for one view-style update after a zero delay of the window's clock.
  void buildView();
  // The page's body once the peer answered and its first frame is shown: the session's dialogs
  // start afresh unless a privacy-mode toggle is under way.
  void rebuildBody();
  void onFirstImage();
  void watchCurrentDisplay();
  // Window coordinates as the canvas counts them: the page's corner is the canvas origin.
  QPointF canvasOrigin() const;

  WindowContext& context_;
  PageSession session_;
  PageTeardown teardown_;
  RawTouchGestureDetectorRegion* touchRegion_ = nullptr;
  CameraRawPointerMouseRegion* pointerRegion_ = nullptr;
  ImagePaint* imagePaint_ = nullptr;
  SessionOverlays* overlays_ = nullptr;
  ToolbarState* toolbarState_ = nullptr;
  RemoteToolbar* toolbar_ = nullptr;
  bool cursorOverImage_ = false;
  QString wakelockKey_;
  std::optional<int> windowListener_;
  EnterOrLeaveImageSlot enterOrLeaveImage_;
  int viewBuilds_ = 0;
  bool shownBefore_ = false;
  // False once the page goes: deferred steps check it.
  std::shared_ptr<bool> mounted_ = std::make_shared<bool>(true);
};

}  // namespace marovane::ui
