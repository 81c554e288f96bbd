#include "key/kestrin_key.h"

#include <cstdio>

#include "base/utf8.h"

namespace kestrin {

const std::array<std::string_view, 82> kKestrinKeyNames = {
    "Alt", "Backspace", "CapsLock", "Command", "Control", "Delete", "DownArrow", "End", "Escape",
    "F1", "F10", "F11", "F12", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
    "Home", "LeftArrow", "Meta", "Option", "PageDown", "PageUp", "Return", "RightArrow", "Shift", "Space",
    "Super", "Tab", "UpArrow", "Windows",
    "Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7", "Numpad8",
    "Numpad9",
    "Cancel", "Clear", "Pause", "Kana", "Hangul", "Junja", "Final", "Hanja", "Kanji", "Convert", "Select",
    "Print", "Execute",
    "Snapshot", "Insert", "Help", "Sleep", "Separator", "VolumeUp", "VolumeDown", "Mute", "Scroll",
    "NumLock", "RWin", "Apps",
    "Multiply", "Add", "Subtract", "Decimal", "Divide", "Equals", "NumpadEnter", "RightShift",
    "RightControl", "RightAlt",
    "Layout", "Raw"};

const std::array<std::string_view, 9> kKestrinMouseButtonNames = {
    "Left", "Middle", "Right", "Back", "Forward", "ScrollUp", "ScrollDown", "ScrollLeft", "ScrollRight"};

static_assert(static_cast<std::size_t>(NamedKey::RightAlt) + 1 == kNamedKeyCount);
static_assert(static_cast<std::size_t>(KestrinMouseButton::ScrollRight) + 1 == 9);

std::optional<KestrinKey> KestrinKey::named(std::size_t index) {
  if (index >= kNamedKeyCount) return std::nullopt;
  return KestrinKey(static_cast<NamedKey>(index));
}

bool KestrinKey::is_scalar_value(char32_t character) {
  return character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF);
}

std::size_t KestrinKey::index() const {
  if (const auto* key = named_key()) return static_cast<std::size_t>(*key);
  return layout() != nullptr ? kLayoutIndex : kRawIndex;
}

namespace {

// The character as it stands between the quotes of a character literal: the usual escapes,
// control characters (and anything that is not a scalar value) as "\u{hex}".
void append_escaped(std::string& out, char32_t c) {
  switch (c) {
    case U'\0': out += "\\0"; return;
    case U'\t': out += "\\t"; return;
    case U'\n': out += "\\n"; return;
    case U'\r': out += "\\r"; return;
    case U'\'': out += "\\'"; return;
    case U'\\': out += "\\\\"; return;
    default: break;
  }
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || !KestrinKey::is_scalar_value(c)) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(c));
    out += hex;
    return;
  }
  vqx::append_utf8(out, c);
}

}  // namespace

std::string to_text(const KestrinKey& key) {
  std::string text(key.name());
  if (const auto* layout = key.layout()) {
    text += "('";
    append_escaped(text, layout->character);
    text += "')";
  } else if (const auto* raw = key.raw()) {
    text += "(" + std::to_string(raw->code) + ")";
  }
  return text;
}

}  // namespace kestrin
