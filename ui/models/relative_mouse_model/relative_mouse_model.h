#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <qcoro/qcorotask.h>

#include "base/clock_timer.h"
#include "base/observable_values.h"
#include "generated_bridge/session_id.h"
#include "models/relative_mouse_model/relative_mouse_accumulator.h"

namespace marovane::ui {

class NativeRelativeMouse;
class WindowContext;

// Relative mouse mode of one session: the mouse sends movements instead of positions. The host
// detaches the mouse from the cursor and reports whole-pixel deltas ("onMouseDelta"); a model
// that is on without holding that native mode emulates a pointer lock instead, turning positions
// into deltas, sending them every 16 ms and warping the cursor back to the lock centre near the
// image's border. Owned by the session's InputModel; used on the window's UI thread only.
class RelativeMouseModel : public QObject {
  Q_OBJECT
 public:
  // What the model reads and changes of its session's InputModel.
  struct Session {
    std::function<bool()> keyboardPermission;
    std::function<bool()> isViewCamera;
    std::function<QString()> peerVersion;
    std::function<QString()> peerPlatform;
    // Negative, zero or positive as version a is older than, equal to or newer than b.
    std::function<std::int64_t(const QString& a, const QString& b)> versionCmp;
    // Adds the held modifier keys to a message.
    std::function<void(nlohmann::ordered_json&)> modify;
    std::function<bool()> pointerInsideImage;
    std::function<void(bool)> setPointerInsideImage;
    // Shows the translated text of a key as a toast, in the window's centre when asked.
    std::function<void(const QString& key, bool centred)> toast;
  };

  RelativeMouseModel(WindowContext& context, bridge::SessionId sessionId, Session session, QObject* parent = nullptr);
  ~RelativeMouseModel() override;

  // Shared with the InputModel, which mirrors it into the window's per-peer map.
  ObservableFlag& enabled() { return enabled_; }
  bool isEnabled() const { return enabled_.value(); }
  // Peers on Linux, and peers older than 1.4.5 or of unknown version, cannot take relative moves.
  bool isSupported() const;
  bool holdsNativeMode() const;

  // Whether the request was accepted; an enable completes once the host detached the mouse.
  bool setRelativeMouseMode(bool on);
  void toggleRelativeMouseMode();
  // Command+G leaves the mode: true when the key is swallowed (its down, its repeats, its up).
  bool handleKeyEvent(const QKeyEvent& event, bool alt, bool command, bool ctrl);
  bool handleRawKeyEvent(const QKeyEvent& event);

  // A hover or drag at a position in the image view: true when the mode took it.
  bool handleRelativeMouseMove(QPointF localPosition);
  // A derived "mousedown" / "mouseup" event map with its button bits.
  QCoro::Task<void> sendRelativeMouseButton(nlohmann::ordered_json eventMap);
  // The image region's top-left in the window: an event's window position less its local one.
  void updatePointerRegionTopLeftGlobal(QPointF windowPosition, QPointF localPosition);
  void onEnterOrLeaveImage(bool entered);

  void updateImageWidgetSize(QSizeF size);
  // Recomputes where the cursor is warped to; false (and the mode off) when it cannot.
  bool updatePointerLockCenter();
  void onWindowFocus();
  void onWindowBlur();
  // The host's whole-pixel movement while this model holds the native mode.
  void onNativeDelta(int dx, int dy);

  // Runs each time the mode goes off (the page cancels its pending lock-centre update).
  std::function<void()> onDisabled;
  void dispose();

  std::optional<QPointF> lockCenter() const { return lockCenter_; }

 private:
  QCoro::Task<void> requestNative(int generation);
  void complete();
  void disable();
  void disableWithCleanup();
  void releaseNative();
  void resetState();
  // Why the lock centre cannot be known, or none once it is.
  std::optional<std::string> computeLockCenter();
  // `checkPermission` false only for the disable marker; `disableOnError` for what carries input.
  QCoro::Task<bool> send(nlohmann::ordered_json message, bool checkPermission, bool disableOnError);
  void sendDetached(nlohmann::ordered_json message, bool checkPermission, bool disableOnError);
  void queueMovement(double dx, double dy);
  QCoro::Task<void> flush();
  QCoro::Task<void> recenter();
  void ensurePointerLockEngaged();
  bool handleExitShortcut(int key, bool isDown, bool isRepeat, bool command);
  void runOnDisabled();

  WindowContext& context_;
  bridge::SessionId sessionId_;
  Session session_;
  QPointer<NativeRelativeMouse> native_;
  ObservableFlag enabled_{false, this};
  RelativeMouseAccumulator accumulator_;
  std::optional<QPointF> localCenter_;
  std::optional<QPointF> lockCenter_;
  std::optional<QPointF> regionTopLeft_;
  std::optional<QPointF> lastPosition_;
  bool recentering_ = false;
  int enableGeneration_ = 0;
  // The last request was an enable: a late answer of the host is not handed back.
  bool wantOn_ = false;
  int pendingX_ = 0;
  int pendingY_ = 0;
  ClockTimer flushTimer_;
  std::optional<QSizeF> imageSize_;
  std::optional<std::int64_t> lastToggleMs_;
  bool exitShortcutLatched_ = false;
  bool skipNextMove_ = false;
  bool disposed_ = false;
};

// The name a single button bit is sent as; "" for any other value.
QString relativeButtonName(std::int64_t bits);

}  // namespace marovane::ui
