#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace marovane::ui {

// Key events as the session's input model sees them, free of any toolkit type. The physical key
// is a USB HID usage (page in bits 16 and up, so 0x70004 is the A key); the logical key is the
// key's meaning after the layout, with the toolkit's numbering (Qt::Key) and its side.
enum class KeyEventKind { down, repeat, up };
enum class KeySide { none, left, right };

struct LogicalKey {
  int id = 0;
  KeySide side = KeySide::none;
  QString label;
};

struct KeyEvent {
  KeyEventKind kind = KeyEventKind::down;
  std::uint32_t physicalKey = 0;
  LogicalKey logical;
  std::optional<QString> character;
  std::int64_t timestamp = 0;
};

enum class RawKeyPlatform { macos, windows, linux, android, other };

struct RawKeyEvent {
  bool down = true;
  bool repeat = false;
  RawKeyPlatform platform = RawKeyPlatform::other;
  int keyCode = 0;
  int scanCode = 0;
  std::uint32_t physicalKey = 0;
  LogicalKey logical;
  std::optional<QString> character;
  // The event's own modifier state.
  bool altPressed = false;
  bool controlPressed = false;
  bool shiftPressed = false;
  bool metaPressed = false;
};

// The nine modifier keys, in release order.
enum class ModifierSlot { leftShift, rightShift, leftControl, rightControl, leftAlt, rightAlt, leftMeta, rightMeta, super };
inline constexpr int kModifierSlotCount = 9;

// Which of the nine modifier keys a logical key is; none for every other key.
std::optional<ModifierSlot> modifierSlotOf(const LogicalKey& key);

// Physical modifier keys: usages 0x700E0 to 0x700E7.
constexpr bool isModifierUsage(std::uint32_t usage) { return usage >= 0x700E0 && usage <= 0x700E7; }

}  // namespace marovane::ui
