#include "front_window.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "launch_touches.h"
#include "window_pictures.h"
#include "x11/x_connection.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace front_window {

namespace {

constexpr int kPollMs = 50;
// A pixel is as another within this much per colour (antialiased text, a moving mark).
constexpr int kSameWithin = 24;
constexpr int kBlackBelow = 16;
// Share of the window's pixels the screen must show as the window draws itself: a caret, a
// moving mark or a toast may differ.
constexpr double kPaintedShare = 0.9;
// _NET_ACTIVE_WINDOW's source indication of a pager or task bar: the user's own choice, which
// a window manager's focus-stealing prevention lets through.
constexpr long kSourcePager = 2;

bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= kSameWithin && std::abs(qGreen(a) - qGreen(b)) <= kSameWithin &&
         std::abs(qBlue(a) - qBlue(b)) <= kSameWithin;
}

bool black(QRgb pixel) { return qRed(pixel) < kBlackBelow && qGreen(pixel) < kBlackBelow && qBlue(pixel) < kBlackBelow; }

QString percent(double share) { return QStringLiteral("%1%").arg(qRound(share * 100)); }

// Whether a window manager runs that takes activation requests.
bool managerActivates(Display* display) {
  const Window root = DefaultRootWindow(display);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return false;
  }
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  const bool found = type == XA_ATOM && format == 32 && std::find(atoms, atoms + count, active) != atoms + count;
  XFree(data);
  return found;
}

// The window's area on the screen, within the screen.
QRect screenArea(QWidget* window) {
  const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
  QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? area & screen->geometry() : QRect();
}

QImage grabScreen(QWidget* window, const QRect& area) {
  QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr || area.isEmpty()) return {};
  const QPoint origin = screen->geometry().topLeft();
  return screen->grabWindow(0, area.x() - origin.x(), area.y() - origin.y(), area.width(), area.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The window's own drawing of the part of it that is on the screen.
QImage drawing(QWidget* window, const QRect& area) {
  const QRect local(window->mapFromGlobal(area.topLeft()), area.size());
  return window->grab(local).toImage().convertToFormat(QImage::Format_RGB32);
}

// Polls until the screen shows the window as it draws itself, or the limit passed.
struct Watch {
  QPointer<QWidget> window;
  QString name;
  QString dir;
  QImage before;
  int limitMs = 0;
  int waitedMs = 0;
  Print print;
  std::function<void(int)> done;
};

void finish(const std::shared_ptr<Watch>& watch, const QImage& screen, const ScreenLook& look, bool ok) {
  window_pictures::save(screen, watch->window->windowTitle() + QStringLiteral(" (on screen)"),
                        QStringLiteral("%1/front_%2.png").arg(watch->dir, watch->name));
  if (ok) {
    watch->print(QStringLiteral("front: %1 painted").arg(watch->name));
    watch->done(0);
    return;
  }
  watch->print(QStringLiteral("error: %1 window not painted (%2)").arg(watch->name, describe(look)));
  watch->done(1);
}

void watchPaint(const std::shared_ptr<Watch>& watch, QObject* context) {
  QTimer::singleShot(kPollMs, context, [watch, context] {
    if (!watch->window || !watch->window->isVisible()) {
      watch->print(QStringLiteral("error: %1 window went away").arg(watch->name));
      watch->done(1);
      return;
    }
    watch->waitedMs += kPollMs;
    const QRect area = screenArea(watch->window);
    const QImage screen = grabScreen(watch->window, area);
    const QImage before = watch->before.size() == screen.size() ? watch->before : QImage();
    const ScreenLook look = compare(screen, before, drawing(watch->window, area));
    if (painted(look) || watch->waitedMs >= watch->limitMs) {
      finish(watch, screen, look, painted(look));
      return;
    }
    watchPaint(watch, context);
  });
}

void bringWindowForward(QObject* app, QWidget* window, const QString& name, const QString& dir, int limitMs, Print print,
                        std::function<void(int)> done) {
  auto watch = std::make_shared<Watch>();
  watch->window = window;
  watch->name = name;
  watch->dir = dir;
  watch->limitMs = limitMs;
  watch->print = std::move(print);
  watch->done = std::move(done);
  watch->before = grabScreen(window, screenArea(window));
  if (!raiseNatively(window)) {
    watch->print(QStringLiteral("error: no window system to bring the %1 window forward").arg(name));
    watch->done(1);
    return;
  }
  watchPaint(watch, app);
}

}  // namespace

ScreenLook compare(const QImage& screen, const QImage& before, const QImage& drawn) {
  ScreenLook look;
  const qsizetype pixels = qsizetype(screen.width()) * screen.height();
  if (pixels == 0) return look;
  const bool withBefore = before.size() == screen.size();
  const bool withDrawn = drawn.size() == screen.size();
  qsizetype blacks = 0;
  qsizetype asBefore = 0;
  qsizetype asDrawn = 0;
  for (int y = 0; y < screen.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    const auto* beforeRow = withBefore ? reinterpret_cast<const QRgb*>(before.constScanLine(y)) : nullptr;
    const auto* drawnRow = withDrawn ? reinterpret_cast<const QRgb*>(drawn.constScanLine(y)) : nullptr;
    for (int x = 0; x < screen.width(); ++x) {
      if (black(row[x])) ++blacks;
      if (beforeRow != nullptr && near(row[x], beforeRow[x])) ++asBefore;
      if (drawnRow != nullptr && near(row[x], drawnRow[x])) ++asDrawn;
    }
  }
  look.black = double(blacks) / double(pixels);
  look.asBefore = double(asBefore) / double(pixels);
  look.asDrawn = double(asDrawn) / double(pixels);
  return look;
}

bool painted(const ScreenLook& look) { return look.asDrawn >= kPaintedShare; }

QString describe(const ScreenLook& look) {
  return QStringLiteral("black %1, as before it came forward %2, as it draws itself %3")
      .arg(percent(look.black), percent(look.asBefore), percent(look.asDrawn));
}

bool raiseNatively(QWidget* window) {
  if (window == nullptr || window->windowHandle() == nullptr) return false;
  const std::unique_ptr<vqx::x11::Connection> x = vqx::x11::Connection::open();
  if (!x) return false;
  Display* display = x->display();
  const auto id = static_cast<Window>(window->windowHandle()->winId());
  const bool managed = managerActivates(display);
  x->checked([display, id, managed] {
    if (managed) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = id;
      event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = kSourcePager;
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
      return;
    }
    XRaiseWindow(display, id);
    XSetInputFocus(display, id, RevertToParent, CurrentTime);
  });
  return true;
}

void bringForward(QObject* app, QWidget* mainWindow, const QString& name, const QString& dir, int limitMs, Print print,
                  std::function<void(int)> done) {
  if (name == QLatin1String("main")) {
    if (mainWindow == nullptr || !mainWindow->isVisible()) {
      print(QStringLiteral("error: no main window shown"));
      done(1);
      return;
    }
    bringWindowForward(app, mainWindow, name, dir, limitMs, std::move(print), std::move(done));
    return;
  }
  // A session window comes forward once it has a frame to paint.
  whenFound(
      app, [app] { return firstSessionWindowWithFrame(app); },
      [app, name, dir, limitMs, print = std::move(print), done = std::move(done)](QWidget* window) {
        if (window == nullptr) {
          print(QStringLiteral("error: no %1 window showed a frame").arg(name));
          done(1);
          return;
        }
        bringWindowForward(app, window, name, dir, limitMs, print, done);
      });
}

}  // namespace front_window
