#include "journey_windows.h"

#include <chrono>
#include <cstring>
#include <thread>

// Last: Xlib's macros (None, Status) would clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace journey {

namespace {

Display* of(void* display) { return static_cast<Display*>(display); }

// A property of the window in its items of `format` bits (each 32-bit one as a long, as Xlib
// hands them over); empty when the window has none of that type and format.
template <typename Item>
std::vector<Item> property(Display* display, Window window, const char* name, Atom type, int format) {
  Atom actual = 0;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<Item> items;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actual, &actualFormat,
                         &count, &after, &data) == Success &&
      data != nullptr && actualFormat == format) {
    const auto* values = reinterpret_cast<const Item*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

std::vector<unsigned long> cardinals(Display* display, Window window, const char* name, Atom type) {
  return property<unsigned long>(display, window, name, type, 32);
}

std::string title(Display* display, Window window) {
  const std::vector<char> text =
      property<char>(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 8);
  return {text.begin(), text.end()};
}

void pointerTo(Display* display, int x, int y) {
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
}

}  // namespace

std::unique_ptr<DisplayUser> DisplayUser::open(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return nullptr;
  return std::unique_ptr<DisplayUser>(new DisplayUser(connection));
}

DisplayUser::~DisplayUser() { XCloseDisplay(of(display_)); }

std::vector<ShownWindow> DisplayUser::shownWindows() {
  Display* display = of(display_);
  const Window root = DefaultRootWindow(display);
  std::vector<ShownWindow> shown;
  for (unsigned long id : cardinals(display, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, Window(id), &attributes) == 0 || attributes.map_state != IsViewable) continue;
    ShownWindow window;
    window.id = id;
    const std::vector<unsigned long> pid = cardinals(display, Window(id), "_NET_WM_PID", XA_CARDINAL);
    window.pid = pid.empty() ? 0 : pid_t(pid.front());
    window.title = title(display, Window(id));
    Window child = 0;
    XTranslateCoordinates(display, Window(id), root, 0, 0, &window.x, &window.y, &child);
    window.width = attributes.width;
    window.height = attributes.height;
    const std::vector<unsigned long> extents = cardinals(display, Window(id), "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (extents.size() == 4) {
      window.frameLeft = int(extents[0]);
      window.frameRight = int(extents[1]);
      window.frameTop = int(extents[2]);
      window.frameBottom = int(extents[3]);
    }
    shown.push_back(window);
  }
  return shown;
}

void DisplayUser::click(int x, int y) {
  Display* display = of(display_);
  pointerTo(display, x, y);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
}

void DisplayUser::drag(int fromX, int fromY, int toX, int toY) {
  Display* display = of(display_);
  constexpr int kSteps = 10;
  // At a hand's pace: a window manager takes a press and the moves that follow it at once as a
  // click, and no drag starts (openbox does, now and then).
  constexpr auto kPace = std::chrono::milliseconds(30);
  pointerTo(display, fromX, fromY);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  for (int i = 1; i <= kSteps; ++i) {
    std::this_thread::sleep_for(kPace);
    pointerTo(display, fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
  }
  std::this_thread::sleep_for(kPace);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
}

std::pair<int, int> closeButtonOf(const ShownWindow& window) {
  const int side = window.frameTop;
  return {window.x + window.width + window.frameRight - side / 2 - 2, window.y - side / 2};
}

std::pair<int, int> titleBarOf(const ShownWindow& window) {
  return {window.x + window.width / 3, window.y - window.frameTop / 2};
}

}  // namespace journey
