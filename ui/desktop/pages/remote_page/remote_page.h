#pragma once

#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/clock_timer.h"
#include "base/observable_values.h"
#include "common/window_context/window_teardown.h"
#include "desktop/pages/remote_page/keyboard_grab.h"
#include "desktop/pages/session_page/page_session.h"
#include "desktop/pages/session_page/session_page_window.h"
#include "models/canvas_model/edge_scroll.h"
#include "models/tab_controller/tab_info.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

class DesktopTabController;
class FFI;
class ImagePaint;
class ObservableFlag;
class RawKeyFocusScope;
class RawPointerMouseRegion;
class RawTouchGestureDetectorRegion;
class RemoteToolbar;
class ToolbarState;
class SessionOverlays;
class WindowContext;

// True when the page of peer `id` is the selected tab; a page without a tab controller always is.
bool isSelectedTabOf(const DesktopTabController* controller, const QString& id);

// The page of one remote-desktop session: it runs the session, draws the peer's frame where the
// canvas puts it, and keeps the session's hold on the keyboard in step with the pointer, the
// focus, the window, the selected tab and the application's lifecycle.
class RemotePage : public QWidget,
                   public SessionDisplayPage,
                   public SessionPage,
                   public FrameTickerProvider,
                   private KeyboardGrabHost {
  Q_OBJECT
 public:
  RemotePage(WindowContext& context, QJsonObject sessionArguments, QUuid sessionId, QWidget* parent = nullptr);
  ~RemotePage() override;

  PageSession& pageSession() override { return session_; }
  const PageSession& pageSession() const override { return session_; }
  const QString& id() const { return session_.peerId(); }
  const std::shared_ptr<FFI>& ffi() const { return session_.ffi(); }
  QString sessionIdText() const { return session_.sessionIdText(); }
  const QJsonObject& windowArguments() const { return session_.arguments(); }

  bool isCameraPage() const override { return false; }
  int currentDisplay() const override;

  RemoteKeyboardGrab& keyboardGrab() { return grab_; }
  // The input regions over the image: the touch region outside, the pointer region inside it.
  RawTouchGestureDetectorRegion* touchRegion() const { return touchRegion_; }
  RawPointerMouseRegion* pointerRegion() const { return pointerRegion_; }
  // The dialogs, the chat window and the quality monitor over the remote view.
  SessionOverlays& overlays() { return *overlays_; }
  void releaseInputForTabTransfer() override;
  // The window's closeSessionOnDispose entry for this peer becomes false.
  void keepSessionOnDispose() override;

  // An event of the page's window, as the window system reports it.
  void onWindowEvent(WindowEvent event);
  ImagePaint& imagePaint() { return *imagePaint_; }
  // How often the local cursor over the image was set (only when its shape or scale changed).
  int nativeCursorSets() const { return nativeCursorSets_; }
  bool waylandKeyboardModeNormalized() const { return waylandDone_; }

  // The edge-scroll fallback ticks on the page's frames.
  std::unique_ptr<FrameTicker> createTicker(std::function<void(std::chrono::milliseconds elapsed)> onTick) override;

  // The session's floating toolbar and its pin and hide state.
  RemoteToolbar* toolbar() const { return toolbar_; }
  ToolbarState& toolbarState() const { return *toolbarState_; }

  // The one enter/leave callback slot that the remote toolbar fills.
  void setEnterOrLeaveImageCallback(std::uintptr_t key, std::function<void(bool)> callback) {
    enterOrLeaveImage_.set(key, std::move(callback));
  }
  void clearEnterOrLeaveImageCallback(std::uintptr_t key) { enterOrLeaveImage_.clear(key); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // KeyboardGrabHost
  bool isWindowFocused() const override;
  void setWindowFocused(bool focused) override;
  bool isFullscreen() const override;
  bool isSelectedTab() const override;
  bool isOverlayMiddleBlocked() const override;
  bool hasPrimaryFocus() const override { return hasFocus(); }
  void requestFocus() override { setFocus(Qt::OtherFocusReason); }
  void unfocus() override { clearFocus(); }
  void enterOrLeave(bool enter) override;
  QString rereadInputSource() override;
  void afterNextFrame(std::function<void()> step) override;
  bool relativeMouseMode() const override;
  void onRelativeModeWindowFocus() override;
  void onRelativeModeWindowBlur() override;
  void logDebug(const QString& line) override;

  // The pointer over the image, or off it: over the toolbar, a dialog, the chat window or the
  // quality monitor above the image it is off it. Each runs once per crossing.
  void enterImage();
  void leaveImage();
  // A widget of the page that lies above the image rather than being part of it.
  bool isAboveImage(const QWidget* child) const;
  // Whether the pointer, on the page and over nothing above the image, is over the image now.
  void reviewPointerOverImage();
  // The local cursor over the image: none left to the views behind, hidden, the peer's shape or
  // the forbidden one. Set only when its kind, shape or scale changed.
  void updateNativeCursor();
  void showNativeCursor(const QString& key, const std::optional<QCursor>& cursor);
  // The session's first frame: the local cursor, the keyboard layout prompt, the recording
  // status and the shortcuts that work before the toolbar's menus ever open.
  void onFirstImage();
  // After the next frame: the cursor toggles of the session, then the tab controller's selection.
  void readCursorToggles();
  void watchPeerInfo();
  // Once the peer info is in and the first frame shown, the session's overlay starts afresh,
  // unless privacy mode was toggled in the last 3 s.
  void renewOverlayOnceShowing();
  // A Wayland peer takes keys by their position: its keyboard mode becomes "map" once.
  QCoro::Task<void> normalizeWaylandKeyboardModeIfNeeded();
  void watchPeerStates();
  void watchTabState();
  void buildInputRegions();
  // The page is the canvas area: it draws the image at the canvas's offsets from its own corner,
  // and the model counts a window point from the window's edges, so the page's corner is the
  // canvas origin in the window.
  QPointF canvasOrigin() const;
  // The view-style update once the size or the device pixel ratio changed.
  void scheduleViewStyleUpdate();
  // In relative mouse mode the lock centre follows the window 100 ms after it moved or resized.
  void updatePointerLockCenterIfNeeded();
  // The page's part of the session's end, run with the window's sessions or when the page goes
  // alone: its input, textures and image are let go, then the session closes.
  void dispose();

  WindowContext& context_;
  // Set while the page goes: its session and children may still send events then. Declared
  // before the session, so it outlives it.
  bool tearingDown_ = false;
  PageSession session_;
  PageTeardown teardown_;
  RemoteKeyboardGrab grab_;
  RawKeyFocusScope* keyScope_ = nullptr;
  RawTouchGestureDetectorRegion* touchRegion_ = nullptr;
  RawPointerMouseRegion* pointerRegion_ = nullptr;
  ToolbarState* toolbarState_ = nullptr;
  bool shownBefore_ = false;
  RemoteToolbar* toolbar_ = nullptr;
  ImagePaint* imagePaint_ = nullptr;
  // False once the page goes: deferred steps and awaits check it.
  std::shared_ptr<bool> mounted_ = std::make_shared<bool>(true);
  std::optional<int> windowListener_;
  QString wakelockKey_;
  bool waylandDone_ = false;
  bool waylandInProgress_ = false;
  QString nativeCursorKey_;
  int nativeCursorSets_ = 0;
  bool overlayRenewed_ = false;
  bool pointerOnPage_ = false;
  bool pointerInImage_ = false;
  // The widgets above the image that the pointer is over (a toolbar, a dialog's layer).
  QList<QPointer<QWidget>> hoveredAbove_;
  EnterOrLeaveImageSlot enterOrLeaveImage_;
  // This peer's states, looked up once the page's session made them.
  // Held, not borrowed: the session's end removes the peer's states before the page goes.
  std::shared_ptr<ObservableFlag> showRemoteCursor_;
  std::shared_ptr<ObservableFlag> remoteCursorMoved_;
  std::shared_ptr<ObservableFlag> keyboardEnabled_;
  std::shared_ptr<ObservableFlag> zoomCursor_;
  bool remoteCursorMovedSeen_ = false;
  QSize lastSize_;
  qreal lastDevicePixelRatio_ = 0;
  bool viewStyleUpdatePending_ = false;
  // Shared with the input model's cancel, which may run while the page goes.
  std::shared_ptr<ClockTimer> pointerLockCenterDebounce_;
  SessionOverlays* overlays_ = nullptr;
};

}  // namespace marovane::ui
