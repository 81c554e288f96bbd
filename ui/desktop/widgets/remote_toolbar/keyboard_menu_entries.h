#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace marovane::ui {

class FFI;

// One entry of the Keyboard menu as the menu draws it.
struct KeyboardMenuEntry {
  enum class Kind { radio, check, button, divider };
  Kind kind = Kind::button;
  QString label{};
  bool enabled = true;
  bool checked = false;  // a radio's selection or a check's tick
  int indent = 0;
  std::function<void()> activate{};
};

// Whether the session's toolbar has a Keyboard menu at all.
bool hasKeyboardMenu(FFI& ffi);

// The Keyboard menu's entries for the session's current state, in menu order; waits for the
// session's keyboard mode.
QCoro::Task<std::vector<KeyboardMenuEntry>> keyboardMenuEntries(std::shared_ptr<FFI> ffi, QString peerId);

// The local platform under which the keyboard layout chooser is offered; "" (never) here.
QString getLocalPlatformForKBLayoutType(const QString& peerPlatform);

}  // namespace marovane::ui
