#pragma once

#include <functional>
#include <optional>

#include <QString>

namespace marovane::ui {

// The application's lifecycle as the page sees it.
enum class AppLifecycle { resumed, inactive, hidden, paused, detached };

// A keyboard recovery queued after a full-screen change, paired with its one consumer: a newer
// queue replaces the pending token, so a recovery scheduled for an older one does nothing.
class MacOSFullScreenFocusRecovery {
 public:
  int queue() {
    pendingToken_ = ++nextToken_;
    return nextToken_;
  }
  bool consume(int token) {
    if (pendingToken_ != token) return false;
    pendingToken_.reset();
    return true;
  }
  void cancel() { pendingToken_.reset(); }
  std::optional<int> pendingToken() const { return pendingToken_; }

 private:
  int nextToken_ = 0;
  std::optional<int> pendingToken_;
};

// What the keyboard grab reads and moves around it: the window's state, the page's focus node,
// the session's input model. The remote page implements it; tests give a fake.
class KeyboardGrabHost {
 public:
  virtual ~KeyboardGrabHost() = default;
  // The window's focus flag of the global UI state, and its full-screen flag.
  virtual bool isWindowFocused() const = 0;
  virtual void setWindowFocused(bool focused) = 0;
  virtual bool isFullscreen() const = 0;
  // No tab controller counts as selected.
  virtual bool isSelectedTab() const = 0;
  // The overlay's middle layer swallows pointer input (the chat window has the focus).
  virtual bool isOverlayMiddleBlocked() const = 0;
  // The page's key focus node.
  virtual bool hasPrimaryFocus() const = 0;
  virtual void requestFocus() = 0;
  virtual void unfocus() = 0;
  // The session takes (true) or lets go of (false) the keyboard.
  virtual void enterOrLeave(bool enter) = 0;
  // The input source read again from the core.
  virtual QString rereadInputSource() = 0;
  // Runs the step after the next frame and then on a zero-delay timer, if the page still exists.
  virtual void afterNextFrame(std::function<void()> step) = 0;
  // Relative mouse mode, and the input model's handling of window focus in it.
  virtual bool relativeMouseMode() const = 0;
  virtual void onRelativeModeWindowFocus() = 0;
  virtual void onRelativeModeWindowBlur() = 0;
  virtual void logDebug(const QString& line) = 0;
};

// When the remote-desktop page's session holds the keyboard: only while the pointer is over the
// image, the page's focus node has the focus, the window is focused, the tab is selected, the
// application is resumed and no blocking overlay layer is up. A state machine apart from the
// widgets; the page feeds it the pointer, focus, lifecycle, tab and window events.
class RemoteKeyboardGrab {
 public:
  RemoteKeyboardGrab(KeyboardGrabHost& host, std::optional<AppLifecycle> lifecycle);

  bool windowBlurred() const { return windowBlurred_; }
  bool keyboardGrabSuspended() const { return keyboardGrabSuspended_; }
  bool keyboardGrabbed() const { return keyboardGrabbed_; }
  bool remoteInputReleased() const { return remoteInputReleased_; }
  bool cursorOverImage() const { return cursorOverImage_; }
  std::optional<AppLifecycle> lastAppLifecycleState() const { return lastAppLifecycleState_; }
  MacOSFullScreenFocusRecovery& focusRecovery() { return focusRecovery_; }

  bool isKeyboardContextActive() const;
  void syncKeyboardGrab(bool allowInactiveLifecycle = false, bool reassert = false);

  // The pointer entered or left the image (the page re-arms and disables edge scroll and calls
  // the toolbar's callback around these).
  void enterView();
  void leaveView();
  // A pointer press; `imageRegion` is false for the quality monitor's region.
  void pointerDown(bool imageRegion);
  void onFocusChange(bool hasPrimaryFocus);
  void didChangeAppLifecycleState(AppLifecycle state);
  void onTabStateChanged(bool selected);

  void onWindowFocus();
  void onWindowBlur();
  void onWindowMinimize();
  // Entering and leaving full screen (the page sets the global flag first).
  void onWindowFullScreenChanged() { queueAfterFullScreen(); }

  void queueAfterFullScreen(bool allowHiddenLifecycle = false);
  void scheduleAfterFullScreen(int token, bool allowHiddenLifecycle = false);
  void restoreAfterFullScreen(bool allowHiddenLifecycle, int token);
  // The page gives its remote input up for good (its tab moved, or it closes the session).
  void releaseRemoteInput();

 private:
  bool grabWanted(bool allowInactiveLifecycle) const;
  void regainAfterPointer(bool reassert);

  KeyboardGrabHost& host_;
  bool windowBlurred_ = false;
  std::optional<AppLifecycle> lastAppLifecycleState_;
  bool keyboardGrabSuspended_ = false;
  bool keyboardGrabbed_ = false;
  bool remoteInputReleased_ = false;
  MacOSFullScreenFocusRecovery focusRecovery_;
  bool pendingAllowInactiveLifecycle_ = false;
  bool cursorOverImage_ = false;
};

}  // namespace marovane::ui
