#include "macos/x11/xkb_keyboard_layout_source.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon.h>

#include "base/utf8.h"
#include "macos/x11/x_key_codes.h"
#include "x11/x_connection.h"

namespace kestrin::macos::x11 {
namespace {

// Latin-1 when the name is not UTF-8: atom names are Latin-1 by the X protocol.
std::u16string name_units(const char* name) {
  if (auto units = vqx::utf8_to_utf16(name)) return *units;
  std::u16string latin1;
  for (const char* c = name; *c != '\0'; ++c) latin1.push_back(static_cast<unsigned char>(*c));
  return latin1;
}

}  // namespace

XkbKeyboardLayoutSource::XkbKeyboardLayoutSource() = default;
XkbKeyboardLayoutSource::~XkbKeyboardLayoutSource() = default;

bool XkbKeyboardLayoutSource::connected() {
  if (connection_) return true;
  auto connection = vqx::x11::Connection::open();
  if (!connection) return false;
  int opcode = 0, event_base = 0, error_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(connection->display(), &opcode, &event_base, &error_base, &major, &minor)) return false;
  connection_ = std::move(connection);
  return true;
}

std::optional<InputSource> XkbKeyboardLayoutSource::current_group() {
  std::lock_guard lock(mutex_);
  if (!connected()) return std::nullopt;
  Display* display = connection_->display();
  XkbStateRec state{};
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return std::nullopt;
  InputSource source;
  source.has_layout_data = true;
  source.layout_bytes = std::vector<std::uint8_t>{state.group};
  XkbDescPtr keyboard = XkbAllocKeyboard();
  if (keyboard == nullptr) return source;
  if (XkbGetNames(display, XkbGroupNamesMask, keyboard) == Success && keyboard->names != nullptr &&
      keyboard->names->groups[state.group] != None) {
    if (char* name = XGetAtomName(display, keyboard->names->groups[state.group])) {
      source.id = name_units(name);
      XFree(name);
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return source;
}

KeyboardLayoutSource::Translation XkbKeyboardLayoutSource::translate(const std::vector<std::uint8_t>& layout_bytes,
                                                                     std::uint16_t key_code, std::uint16_t,
                                                                     std::uint32_t, std::uint32_t, std::uint32_t,
                                                                     std::uint32_t&, std::size_t max_units) {
  Translation translation;
  const auto key = x_key_code(key_code);
  if (layout_bytes.empty() || !key) return translation;
  std::lock_guard lock(mutex_);
  if (!connected()) return translation;
  const KeySym symbol = XkbKeycodeToKeysym(connection_->display(), *key, layout_bytes[0], 0);
  const char32_t character = symbol == NoSymbol ? 0 : xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(symbol));
  if (character == 0) return translation;
  std::string text;
  vqx::append_utf8(text, character);
  if (auto units = vqx::utf8_to_utf16(text); units && units->size() <= max_units) translation.units = *units;
  return translation;
}

}  // namespace kestrin::macos::x11
