#include "desktop/pages/remote_page/keyboard_grab.h"

namespace marovane::ui {

namespace {

const QString kInputSource2 = QStringLiteral("Input source 2");

}  // namespace

RemoteKeyboardGrab::RemoteKeyboardGrab(KeyboardGrabHost& host, std::optional<AppLifecycle> lifecycle)
    : host_(host), lastAppLifecycleState_(lifecycle) {}

bool RemoteKeyboardGrab::isKeyboardContextActive() const {
  return host_.isWindowFocused() && !windowBlurred_ && host_.isSelectedTab();
}

bool RemoteKeyboardGrab::grabWanted(bool allowInactiveLifecycle) const {
  if (!allowInactiveLifecycle && lastAppLifecycleState_ && *lastAppLifecycleState_ != AppLifecycle::resumed) return false;
  if (!isKeyboardContextActive()) return false;
  if (remoteInputReleased_) return false;
  if (host_.isOverlayMiddleBlocked()) return false;
  if (!cursorOverImage_) return false;
  return !keyboardGrabSuspended_;
}

void RemoteKeyboardGrab::syncKeyboardGrab(bool allowInactiveLifecycle, bool reassert) {
  const bool wanted = grabWanted(allowInactiveLifecycle);
  const bool focused = host_.hasPrimaryFocus();
  const bool grab = wanted && focused;
  if (grab != keyboardGrabbed_ || (grab && reassert)) host_.enterOrLeave(grab);
  keyboardGrabbed_ = grab;
  if (!wanted) {
    pendingAllowInactiveLifecycle_ = false;
    if (host_.hasPrimaryFocus()) host_.unfocus();
  } else if (focused) {
    pendingAllowInactiveLifecycle_ = false;
  } else {
    // The grab itself follows from the focus change.
    pendingAllowInactiveLifecycle_ = allowInactiveLifecycle;
    host_.requestFocus();
  }
}

void RemoteKeyboardGrab::regainAfterPointer(bool reassert) {
  keyboardGrabSuspended_ = false;
  host_.rereadInputSource();
  syncKeyboardGrab(true, reassert);
}

void RemoteKeyboardGrab::enterView() {
  cursorOverImage_ = true;
  regainAfterPointer(true);
}

void RemoteKeyboardGrab::leaveView() {
  cursorOverImage_ = false;
  syncKeyboardGrab(false, false);
}

void RemoteKeyboardGrab::pointerDown(bool imageRegion) {
  if (windowBlurred_) {
    host_.logDebug(QStringLiteral("Unexpected status: onPointerDown is triggered while the remote window is in blur status"));
    windowBlurred_ = false;
  }
  if (!imageRegion) return;
  if (!host_.isWindowFocused()) host_.setWindowFocused(true);
  cursorOverImage_ = true;
  keyboardGrabSuspended_ = false;
  const QString source = host_.rereadInputSource();
  syncKeyboardGrab(true, source != kInputSource2);
}

void RemoteKeyboardGrab::onFocusChange(bool hasPrimaryFocus) {
  host_.logDebug(QStringLiteral("onFocusChange(window active:%1) %2")
                     .arg(windowBlurred_ ? QStringLiteral("false") : QStringLiteral("true"),
                          hasPrimaryFocus ? QStringLiteral("true") : QStringLiteral("false")));
  if (hasPrimaryFocus) {
    const bool allow = pendingAllowInactiveLifecycle_;
    pendingAllowInactiveLifecycle_ = false;
    if (allow && isKeyboardContextActive()) keyboardGrabSuspended_ = false;
    syncKeyboardGrab(allow, false);
    return;
  }
  if (keyboardGrabbed_) {
    host_.enterOrLeave(false);
    keyboardGrabbed_ = false;
  }
  // Focus lost inside an active window: the grab waits for the pointer.
  if (isKeyboardContextActive()) keyboardGrabSuspended_ = true;
}

void RemoteKeyboardGrab::didChangeAppLifecycleState(AppLifecycle state) {
  if (lastAppLifecycleState_ == state) return;
  lastAppLifecycleState_ = state;
  if (state == AppLifecycle::resumed) {
    syncKeyboardGrab(false, true);
  } else if (keyboardGrabbed_) {
    host_.enterOrLeave(false);
    keyboardGrabbed_ = false;
  }
  const std::optional<int> pending = focusRecovery_.pendingToken();
  if (!pending) return;
  switch (state) {
    case AppLifecycle::inactive:
    case AppLifecycle::resumed:
      scheduleAfterFullScreen(*pending);
      break;
    case AppLifecycle::paused:
    case AppLifecycle::detached:
      focusRecovery_.cancel();
      break;
    case AppLifecycle::hidden:
      break;
  }
}

void RemoteKeyboardGrab::onTabStateChanged(bool selected) {
  if (selected) {
    host_.afterNextFrame([this] { syncKeyboardGrab(false, true); });
    return;
  }
  focusRecovery_.cancel();
  syncKeyboardGrab(false, false);
}

void RemoteKeyboardGrab::onWindowFocus() {
  windowBlurred_ = false;
  host_.rereadInputSource();
  host_.setWindowFocused(true);
  const bool relative = host_.relativeMouseMode();
  if (host_.isFullscreen() && !relative) queueAfterFullScreen(true);
  if (relative) {
    if (!host_.isOverlayMiddleBlocked()) {
      cursorOverImage_ = true;
      keyboardGrabSuspended_ = false;
    }
    host_.onRelativeModeWindowFocus();
  }
  syncKeyboardGrab(true, true);
}

void RemoteKeyboardGrab::onWindowBlur() {
  windowBlurred_ = true;
  focusRecovery_.cancel();
  keyboardGrabSuspended_ = true;
  host_.setWindowFocused(false);
  syncKeyboardGrab(false, false);
  if (host_.relativeMouseMode()) host_.onRelativeModeWindowBlur();
}

void RemoteKeyboardGrab::onWindowMinimize() {
  focusRecovery_.cancel();
  windowBlurred_ = true;
  cursorOverImage_ = false;
  host_.setWindowFocused(false);
  syncKeyboardGrab(false, false);
  if (host_.relativeMouseMode()) host_.onRelativeModeWindowBlur();
}

void RemoteKeyboardGrab::queueAfterFullScreen(bool allowHiddenLifecycle) {
  const int token = focusRecovery_.queue();
  if (lastAppLifecycleState_ == AppLifecycle::paused || lastAppLifecycleState_ == AppLifecycle::detached) {
    focusRecovery_.cancel();
    return;
  }
  scheduleAfterFullScreen(token, allowHiddenLifecycle);
}

void RemoteKeyboardGrab::scheduleAfterFullScreen(int token, bool allowHiddenLifecycle) {
  host_.afterNextFrame([this, token, allowHiddenLifecycle] { restoreAfterFullScreen(allowHiddenLifecycle, token); });
}

void RemoteKeyboardGrab::restoreAfterFullScreen(bool allowHiddenLifecycle, int token) {
  if (focusRecovery_.pendingToken() != token) return;
  if (!allowHiddenLifecycle && lastAppLifecycleState_ == AppLifecycle::hidden) return;
  const bool active = isKeyboardContextActive();
  const bool restorePointer = !cursorOverImage_ && allowHiddenLifecycle && host_.isFullscreen() && active;
  const bool eligible = active && !host_.isOverlayMiddleBlocked() && (cursorOverImage_ || restorePointer);
  // The token is used up even when the recovery is not eligible.
  if (!focusRecovery_.consume(token) || !eligible) return;
  if (restorePointer) cursorOverImage_ = true;
  regainAfterPointer(true);
}

void RemoteKeyboardGrab::releaseRemoteInput() {
  focusRecovery_.cancel();
  pendingAllowInactiveLifecycle_ = false;
  remoteInputReleased_ = true;
  keyboardGrabSuspended_ = true;
  host_.enterOrLeave(false);
  keyboardGrabbed_ = false;
  host_.unfocus();
}

}  // namespace marovane::ui
