#include "x_test_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

struct XTestInput::Connection {
  Display* display = nullptr;
  KeyCode key = 0;
};

std::unique_ptr<XTestInput> XTestInput::open() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    return nullptr;
  }
  auto connection = std::make_unique<Connection>();
  connection->display = display;
  connection->key = XKeysymToKeycode(display, XK_a);
  return std::unique_ptr<XTestInput>(new XTestInput(std::move(connection)));
}

XTestInput::XTestInput(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

XTestInput::~XTestInput() { XCloseDisplay(connection_->display); }

void XTestInput::key(bool down) { XTestFakeKeyEvent(connection_->display, connection_->key, down, CurrentTime); }

bool XTestInput::key(const char* keysymName, bool down) {
  const KeySym keysym = XStringToKeysym(keysymName);
  const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(connection_->display, keysym);
  if (code == 0) return false;
  XTestFakeKeyEvent(connection_->display, code, down, CurrentTime);
  return true;
}

bool XTestInput::sendKeyRelease(const char* keysymName) {
  Display* display = connection_->display;
  const KeySym keysym = XStringToKeysym(keysymName);
  const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (code == 0 || focus == None || focus == PointerRoot) return false;
  XKeyEvent release{};
  release.type = KeyRelease;
  release.display = display;
  release.window = focus;
  release.root = DefaultRootWindow(display);
  release.time = CurrentTime;
  release.keycode = code;
  release.same_screen = True;
  XEvent event{};
  event.xkey = release;
  return XSendEvent(display, focus, True, KeyReleaseMask, &event) != 0;
}

void XTestInput::moveTo(int x, int y) { XTestFakeMotionEvent(connection_->display, -1, x, y, CurrentTime); }

void XTestInput::button(int number, bool down) {
  XTestFakeButtonEvent(connection_->display, static_cast<unsigned>(number), down, CurrentTime);
}

void XTestInput::click(int x, int y) {
  moveTo(x, y);
  button(1, true);
  button(1, false);
}

int XTestInput::screenWidth() const { return DisplayWidth(connection_->display, DefaultScreen(connection_->display)); }

int XTestInput::screenHeight() const { return DisplayHeight(connection_->display, DefaultScreen(connection_->display)); }

void XTestInput::flush() { XFlush(connection_->display); }
