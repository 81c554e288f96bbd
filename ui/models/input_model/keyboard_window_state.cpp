#include "models/input_model/keyboard_window_state.h"

#include <QGuiApplication>
#include <QWindow>
#include <X11/XKBlib.h>
#include <X11/extensions/XKBproto.h>

#include "common/window_context/window_registry.h"

namespace marovane::ui {

namespace {

Display* x11Display() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

bool indicatorOn(Display* display, const char* name) {
  Bool on = False;
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None) return false;
  return XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
}

// Three round trips to the server.
int readIndicators(Display* display) {
  int modes = 0;
  if (indicatorOn(display, "Caps Lock")) modes |= kCapsLockBit;
  if (indicatorOn(display, "Num Lock")) modes |= kNumLockBit;
  if (indicatorOn(display, "Scroll Lock")) modes |= kScrollLockBit;
  return modes;
}

class NoLockModes final : public LockModeProvider {
 public:
  int lockModes() const override { return 0; }
};

// Reads the server each time, where it will not report its indicators' changes.
class ReadLockModes final : public LockModeProvider {
 public:
  explicit ReadLockModes(Display* display) : display_(display) {}
  int lockModes() const override { return readIndicators(display_); }

 private:
  Display* display_;
};

}  // namespace

XkbLockModes::XkbLockModes(int xkbEventBase, std::function<int()> read)
    : xkbEventBase_(xkbEventBase), read_(std::move(read)) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

XkbLockModes::~XkbLockModes() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

int XkbLockModes::lockModes() const {
  if (!known_) known_ = read_();
  return *known_;
}

bool XkbLockModes::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  // The extension's events share one code (the top bit marks one a client sent) and tell their
  // kind after it.
  const auto* event = static_cast<const xkbAnyEvent*>(message);
  if ((event->type & 0x7f) == xkbEventBase_ && event->xkbType == XkbIndicatorStateNotify) forget();
  return false;
}

std::unique_ptr<LockModeProvider> makeXkbLockModeProvider() {
  Display* display = x11Display();
  if (!display) return std::make_unique<NoLockModes>();
  int opcode = 0, eventBase = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor) ||
      !XkbSelectEvents(display, XkbUseCoreKbd, XkbIndicatorStateNotifyMask, XkbIndicatorStateNotifyMask)) {
    return std::make_unique<ReadLockModes>(display);
  }
  return std::make_unique<XkbLockModes>(eventBase, [display] { return readIndicators(display); });
}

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

void KeyboardWindowState::noteKey(const LogicalKey& key) {
  if (key.id == Qt::Key_CapsLock || key.id == Qt::Key_NumLock || key.id == Qt::Key_ScrollLock) locks->forget();
}

KeyboardWindowState& KeyboardWindowState::of(WindowRegistry& registry) {
  if (auto state = registry.find<KeyboardWindowState>()) return *state;
  return registry.put(std::make_shared<KeyboardWindowState>());
}

}  // namespace marovane::ui
