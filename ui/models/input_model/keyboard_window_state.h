#pragma once

#include <QMetaObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "models/input_model/key_event.h"

namespace marovane::ui {

class WindowRegistry;

// Which lock modes are on, as the bits the core takes: Caps Lock 2, Num Lock 4, Scroll Lock 8.
class LockModeProvider {
 public:
  virtual ~LockModeProvider() = default;
  virtual int lockModes() const = 0;
};
inline constexpr int kCapsLockBit = 2;
inline constexpr int kNumLockBit = 4;
inline constexpr int kScrollLockBit = 8;

// The X server's keyboard indicators; no bits without an X display.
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

  // The window's state, made on first use.
  static KeyboardWindowState& of(WindowRegistry& registry);
};

}  // namespace marovane::ui
