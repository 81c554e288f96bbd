#include "models/input_model/keyboard_window_state.h"

#include <QGuiApplication>
#include <QWindow>
#include <X11/XKBlib.h>

#include "common/window_context/window_registry.h"

namespace marovane::ui {

namespace {

class XkbLockModes final : public LockModeProvider {
 public:
  int lockModes() const override {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return 0;
    int modes = 0;
    if (indicatorOn(display, "Caps Lock")) modes |= kCapsLockBit;
    if (indicatorOn(display, "Num Lock")) modes |= kNumLockBit;
    if (indicatorOn(display, "Scroll Lock")) modes |= kScrollLockBit;
    return modes;
  }

 private:
  static bool indicatorOn(Display* display, const char* name) {
    Bool on = False;
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return false;
    return XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
  }
};

}  // namespace

std::unique_ptr<LockModeProvider> makeXkbLockModeProvider() { return std::make_unique<XkbLockModes>(); }

HeldKeys::HeldKeys() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    focusWatch_ = QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [this] { clear(); });
}

HeldKeys::~HeldKeys() { QObject::disconnect(focusWatch_); }

void HeldKeys::track(const KeyEvent& event) {
  if (event.kind == KeyEventKind::up)
    keys_.erase(event.physicalKey);
  else
    keys_[event.physicalKey] = event.logical;
}

void HeldKeys::trackRaw(const RawKeyEvent& event) {
  if (event.down)
    rawKeys_[event.physicalKey] = event.logical;
  else
    rawKeys_.erase(event.physicalKey);
}

void HeldKeys::clear() {
  keys_.clear();
  rawKeys_.clear();
}

KeyboardWindowState& KeyboardWindowState::of(WindowRegistry& registry) {
  if (auto state = registry.find<KeyboardWindowState>()) return *state;
  return registry.put(std::make_shared<KeyboardWindowState>());
}

}  // namespace marovane::ui
