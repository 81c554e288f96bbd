#pragma once

#include <QMetaObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <coroutine>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <qcoro/qcorotask.h>

#include "models/input_model/key_event.h"

namespace marovane::ui {

class LocalShortcutDispatcher;
class WindowRegistry;

// A modifier release that started once and that several steps wait for: the key-down and the
// key-up of a "send_clipboard_keystrokes" shortcut both wait for the same release.
class PendingRelease {
 public:
  // Starts the release now.
  static std::shared_ptr<PendingRelease> start(std::function<QCoro::Task<void>()> release);
  bool done() const { return done_; }

  struct Awaiter {
    std::shared_ptr<PendingRelease> pending;
    bool await_ready() const noexcept { return pending->done_; }
    void await_suspend(std::coroutine_handle<> waiter) { pending->waiting_.push_back(waiter); }
    void await_resume() const noexcept {}
  };
  friend Awaiter wait(std::shared_ptr<PendingRelease> pending) { return Awaiter{std::move(pending)}; }

 private:
  void finish();
  bool done_ = false;
  std::vector<std::coroutine_handle<>> waiting_;
};

// Shortcut keys of one window: a key whose key-down fired keeps its repeats and key-up away from
// the peer even when the key-up reaches another session of the window.
struct LocalShortcutWindowState {
  LocalShortcutWindowState();
  ~LocalShortcutWindowState();
  LocalShortcutWindowState(const LocalShortcutWindowState&) = delete;
  LocalShortcutWindowState& operator=(const LocalShortcutWindowState&) = delete;

  std::set<std::uint32_t> firedKeys;
  struct Deferred {
    LocalShortcutDispatcher* dispatcher = nullptr;
    QString action;
  };
  std::map<std::uint32_t, Deferred> keyUpActions;
  struct ClipboardRelease {
    LocalShortcutDispatcher* dispatcher = nullptr;
    std::shared_ptr<PendingRelease> release;
  };
  // The modifier release started at the key-down of a "send_clipboard_keystrokes" shortcut.
  std::map<std::uint32_t, ClipboardRelease> clipboardModifierReleases;

  // The focus went to another window: the key-ups of the fired keys go there and never come
  // here, so no key stays fired (its next press would be swallowed) and no action waits for them.
  // Run whenever the application's focus window changes.
  void forgetFiredKeys();

  // The window's state, made on first use; dispatchers share it, so it outlives the registry's
  // teardown order.
  static std::shared_ptr<LocalShortcutWindowState> of(WindowRegistry& registry);

 private:
  QMetaObject::Connection focusWatch_;
};

// The actions that run at the key-up of their key rather than at its key-down.
bool isKeyUpShortcutAction(const QString& action);

// Recognises the viewer's own shortcuts (view-only sessions; the raw form outside map mode) and
// keeps the peer's view of held keys consistent around them. One per session's input model.
class LocalShortcutDispatcher {
 public:
  using Matcher = std::function<std::optional<QString>()>;
  using Release = std::function<QCoro::Task<void>()>;

  LocalShortcutDispatcher(std::shared_ptr<LocalShortcutWindowState> window, std::function<void(const QString&)> onAction);
  ~LocalShortcutDispatcher();
  LocalShortcutDispatcher(const LocalShortcutDispatcher&) = delete;
  LocalShortcutDispatcher& operator=(const LocalShortcutDispatcher&) = delete;

  bool tryDispatch(const KeyEvent& event, bool viewOnly = false, const Matcher& match = {});
  bool tryDispatchRaw(const RawKeyEvent& event, bool viewOnly = false, const Matcher& match = {},
                      const Release& releaseModifiers = {});

  // A non-modifier key pressed on the peer by name: its release runs before a shortcut that
  // changes what the peer's keys mean.
  void recordForwardedKey(std::uint32_t physicalKey, bool isKeyDown, Release release);

  // Modifier keys still held since view-only ended, pressed on the peer before the next ordinary key.
  std::vector<std::uint32_t> takeModifiersToRestore(const KeyEvent& event, const std::set<std::uint32_t>& held);
  std::vector<std::uint32_t> takeRawModifiersToRestore(const RawKeyEvent& event, const std::set<std::uint32_t>& held);
  bool resumeModifiersAfterViewOnly(std::uint32_t physicalKey, const std::set<std::uint32_t>& held);

  // The session closed: deferred actions and pending restores of this session go.
  void clear();

  bool pausedAfterViewOnly() const { return core_->pausedAfterViewOnly; }

 private:
  struct Core {
    std::function<void(const QString&)> onAction;
    std::map<std::uint32_t, Release> forwardedKeyReleases;
    bool pausedAfterViewOnly = false;
    int generation = 0;
  };

  bool dispatch(std::uint32_t physicalKey, bool isKeyDown, const Matcher& match, const Release& release, bool isKeyUp,
                bool viewOnly);
  void trigger(std::optional<QString> action, Release release);
  static QCoro::Task<void> runTrigger(std::shared_ptr<Core> core, std::optional<QString> action, Release release);
  std::vector<std::uint32_t> takeModifiers(std::uint32_t physicalKey, bool isKeyDown,
                                           const std::set<std::uint32_t>& held);

  std::shared_ptr<LocalShortcutWindowState> windowState_;
  LocalShortcutWindowState& window_;
  std::shared_ptr<Core> core_;
  std::vector<std::uint32_t> modifiersToRestore_;
};

}  // namespace marovane::ui
