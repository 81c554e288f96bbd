#pragma once

#include <QAbstractNativeEventFilter>
#include <QMetaObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "base/native_keys.h"
#include "models/input_model/key_event.h"

namespace marovane::ui {

class WindowRegistry;

// Which lock modes are on, as the bits the core takes: Caps Lock 2, Num Lock 4, Scroll Lock 8.
class LockModeProvider {
 public:
  virtual ~LockModeProvider() = default;
  virtual int lockModes() const = 0;
  // A lock key's own event: the next read asks the system, which has applied the key already.
  virtual void forget() {}
};
inline constexpr int kCapsLockBit = 2;
inline constexpr int kNumLockBit = 4;
inline constexpr int kScrollLockBit = 8;

// The lock modes as `read` gives them, read when first asked and again only once they may have
// changed: after forget(), which the X server's reports of a change of its keyboard indicators
// (the XKB events, from `xkbEventBase`, that come through the application's native event
// filters) and the lock keys' own events call. A key then asks the server nothing.
class XkbLockModes final : public LockModeProvider, public QAbstractNativeEventFilter {
 public:
  XkbLockModes(int xkbEventBase, std::function<int()> read);
  ~XkbLockModes() override;
  XkbLockModes(const XkbLockModes&) = delete;
  XkbLockModes& operator=(const XkbLockModes&) = delete;

  int lockModes() const override;
  void forget() override { known_.reset(); }
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  int xkbEventBase_;
  std::function<int()> read_;
  mutable std::optional<int> known_;
};

// The X server's keyboard indicators, followed as above; no bits without an X display.
std::unique_ptr<LockModeProvider> makeXkbLockModeProvider();

// The keys held in one window, in both key forms, fed by every key event of its sessions and
// forgotten when the window loses the focus (their key-ups then go elsewhere).
class HeldKeys {
 public:
  HeldKeys();
  ~HeldKeys();
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

  void track(const KeyEvent& event);
  void trackRaw(const RawKeyEvent& event);
  void clear();

  // Physical key → logical key of its key-down.
  const std::map<std::uint32_t, LogicalKey>& keys() const { return keys_; }
  const std::map<std::uint32_t, LogicalKey>& rawKeys() const { return rawKeys_; }

 private:
  std::map<std::uint32_t, LogicalKey> keys_;
  std::map<std::uint32_t, LogicalKey> rawKeys_;
  QMetaObject::Connection focusWatch_;
};

// The keyboard state one window shares among its sessions.
struct KeyboardWindowState {
  HeldKeys held;
  std::unique_ptr<LockModeProvider> locks = makeXkbLockModeProvider();
  // Whether the window system still holds the key of a native scan code (keyHeldBySystem).
  std::function<bool(std::uint32_t)> systemHolds = keyHeldBySystem;

  // Every key event of the window's sessions, before its lock modes are read: a lock key has
  // changed them.
  void noteKey(const LogicalKey& key);

  // The window's state, made on first use.
  static KeyboardWindowState& of(WindowRegistry& registry);
};

}  // namespace marovane::ui
