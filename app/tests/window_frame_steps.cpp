#include "window_frame_steps.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "launch_touches.h"
#include "x11/x_connection.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace window_frame_steps {

namespace {

constexpr int kPollMs = 100;
// The place counts as settled once this many reads in a row agree; it is printed as it is after
// the limit.
constexpr int kSteadyReads = 4;
constexpr int kSettleLimitMs = 5000;
// _NET_CLOSE_WINDOW's and _NET_MOVERESIZE_WINDOW's source indication of a pager or task bar: the
// user's own request.
constexpr long kSourcePager = 2;
// _NET_MOVERESIZE_WINDOW's first value: the position is the frame's top-left corner (north-west
// gravity), x and y are given, and the request is the user's.
constexpr long kMoveFrameCorner = 1 | (1 << 8) | (1 << 9) | (kSourcePager << 12);

// The margins the window manager's frame adds (left, right, top, bottom); zero without one.
QMargins frameExtents(Display* display, Window window) {
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
          Success ||
      data == nullptr) {
    return {};
  }
  QMargins margins;
  if (type == XA_CARDINAL && format == 32 && count == 4) {
    const auto* values = reinterpret_cast<const long*>(data);
    margins = QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
  }
  XFree(data);
  return margins;
}

// Whether a window manager framed the window: the reparented window's parent is its frame, a
// window without one is the root's child.
bool framed(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  const bool queried = XQueryTree(display, window, &root, &parent, &children, &count) != 0;
  if (children != nullptr) XFree(children);
  return queried && parent != root;
}

QWidget* windowNamed(QObject* app, QWidget* mainWindow, const QString& name) {
  if (name == QLatin1String("main")) return mainWindow != nullptr && mainWindow->isVisible() ? mainWindow : nullptr;
  return firstSessionWindowWithFrame(app);
}

// Runs the requests on the named window's X window from a connection of its own, as another
// client (the user's window manager, a task bar) sends them; false, with the error printed, when
// there is no such window or no X server.
bool askWindowSystem(QObject* app, QWidget* mainWindow, const QString& name, const QString& what, const Print& print,
                     const std::function<void(Display*, Window)>& requests) {
  QWidget* window = windowNamed(app, mainWindow, name);
  if (window == nullptr || window->windowHandle() == nullptr) {
    print(QStringLiteral("error: no %1 window shown").arg(name));
    return false;
  }
  const std::unique_ptr<vqx::x11::Connection> x = vqx::x11::Connection::open();
  if (!x) {
    print(QStringLiteral("error: no window system to %1 the %2 window").arg(what, name));
    return false;
  }
  Display* display = x->display();
  const auto id = static_cast<Window>(window->windowHandle()->winId());
  x->checked([&requests, display, id] { requests(display, id); });
  return true;
}

struct Settle {
  QPointer<QWidget> window;
  QString name;
  Print print;
  std::function<void(int)> done;
  std::optional<ScreenPlace> last;
  int agreeing = 0;
  int waitedMs = 0;
};

void settle(const std::shared_ptr<Settle>& state, QObject* context) {
  QTimer::singleShot(kPollMs, context, [state, context] {
    if (!state->window || !state->window->isVisible()) {
      state->print(QStringLiteral("error: the %1 window went away").arg(state->name));
      state->done(1);
      return;
    }
    state->waitedMs += kPollMs;
    const std::optional<ScreenPlace> place = screenPlace(state->window);
    const bool same = place && state->last && place->client == state->last->client && place->frame == state->last->frame;
    state->agreeing = same ? state->agreeing + 1 : 0;
    state->last = place;
    if (!place && state->waitedMs >= kSettleLimitMs) {
      state->print(QStringLiteral("error: no place of the %1 window on the X server").arg(state->name));
      state->done(1);
      return;
    }
    if (place && (state->agreeing + 1 >= kSteadyReads || state->waitedMs >= kSettleLimitMs)) {
      state->print(describe(state->name, *place));
      state->done(0);
      return;
    }
    settle(state, context);
  });
}

}  // namespace

QString describe(const QString& name, const ScreenPlace& place) {
  const auto rect = [](const QRect& r) {
    return QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
  };
  return QStringLiteral("frame: %1 %2 client %3").arg(name, rect(place.frame), rect(place.client));
}

std::optional<ScreenPlace> screenPlace(QWidget* window) {
  if (window == nullptr || window->windowHandle() == nullptr) return std::nullopt;
  const std::unique_ptr<vqx::x11::Connection> x = vqx::x11::Connection::open();
  if (!x) return std::nullopt;
  Display* display = x->display();
  const auto id = static_cast<Window>(window->windowHandle()->winId());
  std::optional<ScreenPlace> place;
  x->checked([&] {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, id, &attributes) == 0 || attributes.map_state != IsViewable) return;
    int left = 0;
    int top = 0;
    Window child = 0;
    if (XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &left, &top, &child) == 0) return;
    const QRect client(left, top, attributes.width, attributes.height);
    place = ScreenPlace{client, client.marginsAdded(frameExtents(display, id))};
  });
  return place;
}

void printFrame(QObject* app, QWidget* mainWindow, const QString& name, Print print, std::function<void(int)> done) {
  whenFound(
      app, [app, mainWindow, name] { return windowNamed(app, mainWindow, name); },
      [app, name, print = std::move(print), done = std::move(done)](QWidget* window) {
        if (window == nullptr) {
          print(QStringLiteral("error: no %1 window shown").arg(name));
          done(1);
          return;
        }
        auto state = std::make_shared<Settle>();
        state->window = window;
        state->name = name;
        state->print = print;
        state->done = done;
        settle(state, app);
      });
}

std::optional<QPoint> parsePoint(const QString& text) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 2) return std::nullopt;
  bool x = false;
  bool y = false;
  const QPoint point(parts[0].toInt(&x), parts[1].toInt(&y));
  if (!x || !y) return std::nullopt;
  return point;
}

bool moveThroughWindowSystem(QObject* app, QWidget* mainWindow, const QString& name, QPoint frameTopLeft,
                             const Print& print) {
  return askWindowSystem(app, mainWindow, name, QStringLiteral("move"), print, [frameTopLeft](Display* display, Window id) {
    if (!framed(display, id)) {
      XMoveWindow(display, id, frameTopLeft.x(), frameTopLeft.y());
      return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.format = 32;
    event.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
    event.xclient.data.l[0] = kMoveFrameCorner;
    event.xclient.data.l[1] = frameTopLeft.x();
    event.xclient.data.l[2] = frameTopLeft.y();
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  });
}

bool closeThroughWindowSystem(QObject* app, QWidget* mainWindow, const QString& name, const Print& print) {
  return askWindowSystem(app, mainWindow, name, QStringLiteral("close"), print, [](Display* display, Window id) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.format = 32;
    if (framed(display, id)) {
      event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
      event.xclient.data.l[0] = CurrentTime;
      event.xclient.data.l[1] = kSourcePager;
      XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
      return;
    }
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, id, False, NoEventMask, &event);
  });
}

}  // namespace window_frame_steps
