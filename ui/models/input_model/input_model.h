#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QMetaObject>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

#include "base/observable_values.h"
#include "models/input_model/key_event.h"
#include "models/input_model/mouse_buttons.h"
#include "models/input_model/peer_held_keys.h"
#include "models/input_model/pointer_event.h"
#include "models/remote_window_coords/remote_window_coords.h"

class QKeyEvent;

namespace marovane::ui {

class ClockTimer;
class FFI;
class LocalShortcutDispatcher;
class RelativeMouseModel;
class WindowContext;
struct PointerEventToCore;

// An event map before it becomes a mouse message: the button bits and "mousedown", "mouseup" or
// "mousemove".
struct MouseEventMap {
  int buttons = 0;
  QString type;
};

// The named values of a mouse message's mapping.
struct MouseMapOptions {
  bool edgeScroll = false;
  bool moveCanvas = true;
  bool onExit = false;
};

struct PointerPosOptions {
  int buttons = 1;
  bool edgeScroll = false;
  bool moveCanvas = true;
  bool onExit = false;
};

// The session's keyboard, mouse, trackpad and touch input: it turns the events over the remote
// image into the core's mouse, key and touch messages, mapping local positions onto the peer's
// displays. All of it runs on the window's UI thread.
class InputModel {
 public:
  explicit InputModel(std::weak_ptr<FFI> parent);
  ~InputModel();
  InputModel(const InputModel&) = delete;
  InputModel& operator=(const InputModel&) = delete;

  // Held local modifiers; the key side keeps them.
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool command = false;

  // Key events of the remote view; always handled so no other control sees them. A key whose
  // session went is handled and sends nothing.
  bool handleKeyEvent(const QKeyEvent& event);
  bool handleKeyEvent(const KeyEvent& event);
  bool handleRawKeyEvent(const RawKeyEvent& event);
  // One key to the core as a HID usage; checks neither permission nor view-only state.
  void newKeyboardMode(const QString& character, int usbHid, bool down);
  // A key down, 100 ms later its up.
  QCoro::Task<void> tapHidKey(int usbHid);
  // A key by name, with the held modifiers; only with the keyboard permission, never in a camera view.
  void inputKey(const QString& name, bool down = false, bool press = true);
  void inputRawKey(const QString& name, int platformCode, int positionCode, bool down);
  // The Caps, Num and Scroll Lock bits sent with every key, from the window's lock modes.
  int lockModes() const;
  QString keyboardMode() const { return keyboardMode_; }
  // The soft keyboard of touch pages types only while this is true.
  bool softKeyboardEnabled = true;

  // Reads the session's trackpad speed from the core (not awaited by the session's start).
  void updateTrackpadSpeed();
  // The same, complete once the speed read is in force.
  QCoro::Task<void> loadTrackpadSpeed();
  int trackpadSpeed() const { return trackpadSpeed_; }
  // Rereads the session's keyboard mode.
  QCoro::Task<void> updateKeyboardMode();
  // Lets go of every held modifier.
  void resetModifiers();
  // The pointer or the keyboard focus entered (true) or left (false) the remote image: the core
  // takes the keyboard itself unless the UI forwards every key ("Input source 2"). Leaving lets
  // go on the peer of every key this side pressed there, modifiers and others, once each.
  void enterOrLeave(bool enter);
  // The size of the view that shows the remote image.
  void updateImageWidgetSize(QSizeF size);
  QSizeF imageWidgetSize() const { return imageWidgetSize_; }

  // Getters over the session.
  std::optional<QString> peerPlatform() const;
  QString peerVersion() const;
  bool keyboardPerm() const;
  bool isViewOnly() const;
  bool showMyCursor() const;
  bool isCamera() const;
  bool useEdgeScroll() const;

  // Pointer handlers of the remote image's pointer region.
  void onPointHoverImage(const PointerEvent& event);
  void onPointDownImage(const PointerEvent& event);
  void onPointMoveImage(const PointerEvent& event);
  void onPointUpImage(const PointerEvent& event);
  void onPointerSignalImage(const PointerEvent& event);
  // Trackpad gestures.
  void onPointerPanZoomStart(const PointerEvent& event);
  void onPointerPanZoomUpdate(const PointerEvent& event);
  void onPointerPanZoomEnd(const PointerEvent& event);

  // The event map of a pointer event's bits and a proposed type; keeps the last buttons.
  MouseEventMap getEventMap(int buttons, const QString& type);
  // Maps and sends; the message sent, or none.
  std::optional<nlohmann::ordered_json> handleMouse(const MouseEventMap& map, QPointF position,
                                                    MouseMapOptions options = {});
  std::optional<nlohmann::ordered_json> processEventToPeer(const MouseEventMap& map, QPointF position,
                                                           MouseMapOptions options = {});
  // A move with no buttons at the last local position; nothing before a pointer gave one.
  void refreshMousePos();
  // The pointer's last window position, recorded from outside the image too (a toolbar menu
  // entry under it), so that the next `refreshMousePos` sends that place.
  void setLastLocalPosition(QPointF position) {
    lastLocalPosition_ = position;
    hasLocalPosition_ = true;
  }
  QPointF lastLocalPosition() const { return lastLocalPosition_; }
  // A move with no buttons where the pointer left the view, onto the nearest edge.
  void tryMoveEdgeOnExit(QPointF position);
  // Lets go on the peer of every button whose down went there and whose up has not, once each:
  // the page's window lost the focus or the pointer, or the page is hidden or goes, and the
  // button's own release will never reach the image.
  void releasePressedButtons();
  // A window point (kind "mouse" or "touch") on the peer's displays, or none.
  std::optional<QPointF> handlePointerDevicePos(const QString& kind, bool isMove, const QString& evtType, double x,
                                                double y, PointerPosOptions options = {});
  // The held modifiers' "true" flags appended to a message.
  nlohmann::ordered_json& modify(nlohmann::ordered_json& message) const;

  // Fills `coords` with the other remote windows' coordinates placed relative to this window's
  // frame, and gives that frame (none while this window is hidden).
  static QCoro::Task<std::optional<QRectF>> fillRemoteCoordsAndGetCurFrame(WindowContext& context,
                                                                           std::vector<RemoteWindowCoords>& coords);

  // Synthetic input: nothing without the keyboard permission or in a camera view.
  QCoro::Task<void> sendMouse(QString type, MouseButtons button);
  QCoro::Task<void> tapDown(MouseButtons button) { return sendMouse(QStringLiteral("down"), button); }
  QCoro::Task<void> tapUp(MouseButtons button) { return sendMouse(QStringLiteral("up"), button); }
  QCoro::Task<void> tap(MouseButtons button);
  // A move to a peer position that the caller computed (touch gestures, the remote cursor).
  void moveMouse(double x, double y);

  // Stops a running fling at once.
  void waitLastFlingDone();
  bool flingRunning() const { return flingRunning_; }

  // Touch pan messages at a local position ("pan_start", "pan_end") or by a movement ("pan_update").
  void handlePointerEvent(const QString& type, QPointF offset);
  QCoro::Task<void> scroll(int amount);
  // The touch message of a pinch: the change of its scale times 1000, 0 when it ends.
  void sendTouchScale(int value);
  QCoro::Task<void> onMobileHome();
  QCoro::Task<void> onMobileBack();
  QCoro::Task<void> onMobileApps();
  QCoro::Task<void> onMobilePower();
  QCoro::Task<void> onMobileVolumeUp();
  QCoro::Task<void> onMobileVolumeDown();
  QCoro::Task<void> sendMobileRelativeMouseMove(double dx, double dy);

  bool pointerInsideImage() const { return pointerInsideImage_; }
  void setPointerInsideImage(bool inside) { pointerInsideImage_ = inside; }
  // Whether the current pointer is a mouse.
  ObservableFlag isPhysicalMouse;

  // Relative mouse mode: the pointer sends movements instead of positions.
  RelativeMouseModel& relativeMouse() { return *relativeMouse_; }
  bool relativeMouseMode() const;
  // Whether the request was accepted (an enable completes once the host answered).
  bool setRelativeMouseMode(bool on);
  void toggleRelativeMouseMode();
  // The core asks to leave the mode: the modifiers it may hold are released at the peer first.
  void exitRelativeMouseModeWithKeyRelease();
  // The session ends: the mode goes off for good and the peer leaves the window's map.
  void disposeRelativeMouseMode();
  // The page's cancel of its pending lock-centre update, run whenever the mode goes off.
  void setPointerLockCenterCancel(std::function<void()> cancel);
  // Window focus while relative mouse mode is on.
  void onWindowFocus();
  void onWindowBlur();
  // Where the cursor is warped to, after the window or the shown displays changed.
  void updatePointerLockCenter();
  // Where the pointer region lies in its window (event position minus local position).
  void updateRelativePointerRegion(QPointF regionTopLeft);
  // True when relative mode took the move at the region-local position.
  bool handleRelativeMouseMove(QPointF localPosition);
  void sendRelativeMouseButton(const MouseEventMap& map);
  bool isRelativeMouseModeSupported() const;
  void onRelativeEnterOrLeaveImage(bool enter);

 private:
  std::shared_ptr<FFI> ffi() const { return parent_.lock(); }
  LocalShortcutDispatcher& localShortcuts();
  std::optional<QString> matchLocalShortcut(std::uint32_t physicalKey, bool altHeld, bool commandHeld,
                                            bool controlHeld, bool shiftHeld) const;
  bool tryDispatchLocalShortcut(const KeyEvent& event);
  bool tryDispatchRawLocalShortcut(const RawKeyEvent& event, bool releaseModifiers = true);
  // Lifts the modifiers held on the peer before a shortcut, behind a held Control on Windows
  // peers so that a lone Alt or Windows key-up opens no menu there.
  QCoro::Task<void> releaseLocalShortcutModifiers();
  void syncModifiersAfterViewOnly(std::uint32_t physicalKey, bool raw);
  void trackKeyDownModifiers(const KeyEvent& event);
  void trackKeyUpModifiers(const KeyEvent& event);
  void releaseHeldKeys();
  // What the peer is told of a key going down or up, by the route it took.
  void notePeerKey(PeerKey key, bool down);
  void releasePeerKeys();
  static void sendMouseMessage(FFI& ffi, const nlohmann::ordered_json& message);
  static void sendPointerMessage(FFI& ffi, const nlohmann::ordered_json& message);
  bool checkPeerControlProtected(double x, double y);
  // The guard of the four pointer handlers: view-only without show-my-cursor, and camera
  // sessions for all but a hover.
  bool dropsPointerEvent(bool hover) const;
  void moveOrHover(const PointerEvent& event);
  void scheduleFling(double vx, double vy);
  void flingStep(double vx, double vy);
  void sendTrackpad(long long x, long long y);
  ClockTimer& flingTimer();

  std::weak_ptr<FFI> parent_;
  int trackpadSpeed_ = 100;
  double trackpadSpeedFactor_ = 1.0;
  QSizeF imageWidgetSize_;
  std::unique_ptr<RelativeMouseModel> relativeMouse_;
  std::function<void()> cancelPointerLockCenter_;
  QMetaObject::Connection relativeModeWatch_;
  QString keyboardMode_;
  std::unique_ptr<LocalShortcutDispatcher> localShortcuts_;
  // Synthesised key-ups of the held modifiers, and the raw key-downs, by release slot.
  std::array<std::optional<KeyEvent>, kModifierSlotCount> toReleaseKeys_;
  std::array<std::optional<RawKeyEvent>, kModifierSlotCount> toReleaseRawKeys_;
  PeerHeldKeys peerKeys_;

  // Pointer state.
  int lastButtons_ = 0;
  int pressedButtonsMask_ = 0;
  QPointF lastLocalPosition_;
  bool hasLocalPosition_ = false;
  bool movedSinceEnter_ = false;
  bool pointerInsideImage_ = false;
  bool fetchPending_ = false;
  std::optional<QRectF> currentWindowFrame_;
  std::vector<RemoteWindowCoords> otherWindowCoords_;

  // Trackpad state.
  double lastScale_ = 1.0;
  QPointF lastTrackpadDelta_;
  QPointF linuxRemainder_;
  bool stopFling_ = true;
  bool flingRunning_ = false;
  std::unique_ptr<ClockTimer> flingTimer_;

  QPointF mobileRelativeRemainder_;
};

}  // namespace marovane::ui
