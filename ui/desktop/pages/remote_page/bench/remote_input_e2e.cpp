// remote_input_e2e [--rounds N]: key presses and pointer moves to a shown remote page, as a user
// makes them. Run on an X server (DISPLAY); the events go in through the X test extension, so
// the X server delivers them to the page's window as it delivers a keyboard's and a mouse's, and
// each is timed from its request to the moment the page made its bridge call (a key's
// session_handle_ui_key_event, or the raw or named key call of the keyboard mode in force; a
// move's session_send_mouse). The floor is the same events delivered to a bare widget of the
// same size that does nothing with them, timed to its event handler. The page shows the
// stand-in's peer, whose frames go on meanwhile; the two windows stand side by side, so that the
// page paints its frames during the floor's turns too (a covered window paints nothing). Page and
// floor take turns, N rounds (10) of 20 keys (each a press and a release) and 20 moves each, so
// both meet the same load.
//
// Prints "key-to-core p50 A ms, p99 B ms; floor p50 C ms" and "pointer-to-core p50 A ms, p99 B
// ms; floor p50 C ms" (goals: p99 within 2 ms, p50 within 1.5 times the floor's).
#include <dlfcn.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop/pages/remote_page/remote_page.h"
#include "generated_bridge/marovane_exports.h"
#include "models/session_model/ffi.h"
#include "models/session_model/image_model.h"
#include "page_rig.h"
#include "vqx_common/testing/x_test_input.h"

namespace {

using namespace marovane::ui;
using namespace marovane::ui::bench;

// Two of these fit side by side on a 1920x1080 screen.
constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr int kEventsPerTurn = 20;
constexpr int kWaitLimitMs = 2000;

enum class Kind { key, pointer };

// The moment the event being timed arrived where it counts, and the loop that waits for it.
struct Arrival {
  Kind awaited = Kind::key;
  bool waiting = false;
  std::uint64_t atNs = 0;
  QEventLoop* loop = nullptr;

  void note(Kind kind) {
    if (!waiting || kind != awaited) return;
    waiting = false;
    atNs = steadyNs();
    if (loop) loop->quit();
  }
};
Arrival arrival;  // the wrapped exports below are plain functions of the process

// The page's bridge calls, timed on their way into the core.
using KeyCall = void (*)(int64_t, wire_uint_8_list*, wire_uint_8_list*, int32_t, int32_t, bool);
using RawKeyCall = void (*)(int64_t, wire_uint_8_list*, wire_uint_8_list*, int32_t, int32_t, int32_t, bool);
using NamedKeyCall = void (*)(int64_t, wire_uint_8_list*, wire_uint_8_list*, bool, bool, bool, bool, bool, bool);
using MouseCall = void (*)(int64_t, wire_uint_8_list*, wire_uint_8_list*);
KeyCall coreKey = nullptr;
RawKeyCall coreRawKey = nullptr;
NamedKeyCall coreNamedKey = nullptr;
MouseCall coreMouse = nullptr;

void timedKey(int64_t port, wire_uint_8_list* session, wire_uint_8_list* character, int32_t usbHid, int32_t locks,
              bool down) {
  arrival.note(Kind::key);
  coreKey(port, session, character, usbHid, locks, down);
}
void timedRawKey(int64_t port, wire_uint_8_list* session, wire_uint_8_list* name, int32_t platformCode,
                 int32_t positionCode, int32_t locks, bool down) {
  arrival.note(Kind::key);
  coreRawKey(port, session, name, platformCode, positionCode, locks, down);
}
void timedNamedKey(int64_t port, wire_uint_8_list* session, wire_uint_8_list* name, bool down, bool press, bool alt,
                   bool ctrl, bool shift, bool command) {
  arrival.note(Kind::key);
  coreNamedKey(port, session, name, down, press, alt, ctrl, shift, command);
}
void timedMouse(int64_t port, wire_uint_8_list* session, wire_uint_8_list* message) {
  arrival.note(Kind::pointer);
  coreMouse(port, session, message);
}

// The core's exports of this process, the four above wrapped.
void* resolve(const char* name) {
  void* core = dlsym(RTLD_DEFAULT, name);
  if (core == nullptr) return nullptr;
  const std::string_view wanted(name);
  if (wanted == "wire_session_handle_ui_key_event") {
    coreKey = reinterpret_cast<KeyCall>(core);
    return reinterpret_cast<void*>(&timedKey);
  }
  if (wanted == "wire_session_handle_ui_raw_key_event") {
    coreRawKey = reinterpret_cast<RawKeyCall>(core);
    return reinterpret_cast<void*>(&timedRawKey);
  }
  if (wanted == "wire_session_input_key") {
    coreNamedKey = reinterpret_cast<NamedKeyCall>(core);
    return reinterpret_cast<void*>(&timedNamedKey);
  }
  if (wanted == "wire_session_send_mouse") {
    coreMouse = reinterpret_cast<MouseCall>(core);
    return reinterpret_cast<void*>(&timedMouse);
  }
  return core;
}

// A widget that takes the keys and moves and does nothing with them but note them.
class FloorWidget : public QWidget {
 public:
  FloorWidget() {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void keyPressEvent(QKeyEvent*) override { arrival.note(Kind::key); }
  void keyReleaseEvent(QKeyEvent*) override { arrival.note(Kind::key); }
  void mouseMoveEvent(QMouseEvent*) override { arrival.note(Kind::pointer); }
  void paintEvent(QPaintEvent*) override {}
};

// Sends keys and moves as a keyboard and a mouse would and times each to its arrival.
class Injector {
 public:
  explicit Injector(XTestInput& input) : input_(input) {}

  // The time from the request to the arrival, in milliseconds; NaN when nothing arrived.
  double timed(Kind kind, const std::function<void()>& send) {
    arrival.awaited = kind;
    arrival.waiting = true;
    QEventLoop loop;
    arrival.loop = &loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(kWaitLimitMs);
    const std::uint64_t sent = steadyNs();
    send();
    input_.flush();
    if (arrival.waiting) loop.exec();
    arrival.loop = nullptr;
    if (arrival.waiting) {
      arrival.waiting = false;
      return std::nan("");
    }
    return static_cast<double>(arrival.atNs - sent) / 1e6;
  }

  void key(std::vector<double>& out) {
    for (const bool down : {true, false}) out.push_back(timed(Kind::key, [&] { input_.key(down); }));
  }
  // Between two points of the window, a step apart, so that every move goes somewhere.
  void move(const QPoint& origin, std::vector<double>& out) {
    const QPoint to = origin + QPoint(kWidth / 2 + (step_++ % 2 == 0 ? 0 : 7), kHeight / 2 + 40);
    out.push_back(timed(Kind::pointer, [&] { input_.moveTo(to.x(), to.y()); }));
  }
  void click(const QPoint& at) {
    input_.click(at.x(), at.y());
    input_.flush();
  }

 private:
  XTestInput& input_;
  int step_ = 0;
};

// Raises the window, gives it the keyboard as a click would, and waits until it has it.
bool bringForward(QWidget& window, Injector& injector) {
  window.raise();
  window.activateWindow();
  injector.click(window.mapToGlobal(QPoint(kWidth / 2, kHeight / 2 - 40)));
  return pumpUntil([&] { return window.isActiveWindow() && QApplication::focusWidget() == &window; });
}

// An event that never arrived is later than any that did.
std::size_t missing(std::vector<double>& values) {
  std::size_t lost = 0;
  for (double& value : values) {
    if (std::isnan(value)) {
      value = INFINITY;
      ++lost;
    }
  }
  return lost;
}

void report(const char* name, std::vector<double> page, std::vector<double> floor) {
  const std::size_t lostPage = missing(page);
  const std::size_t lostFloor = missing(floor);
  const double pageP50 = percentile(page, 0.5);
  const double floorP50 = percentile(floor, 0.5);
  std::printf("%s p50 %.3f ms, p99 %.3f ms; floor p50 %.3f ms (floor p99 %.3f ms, max %.3f vs %.3f ms; %zu events, "
              "%zu and %zu lost; ratio p50 %.2f; goals: p99 <= 2 ms, ratio <= 1.5)\n",
              name, pageP50, percentile(page, 0.99), floorP50, percentile(floor, 0.99), percentile(page, 1),
              percentile(floor, 1), page.size(), lostPage, lostFloor, pageP50 / floorP50);
}

int run(int rounds) {
  const std::unique_ptr<XTestInput> input = XTestInput::open();
  if (!input) {
    std::fprintf(stderr, "remote_input_e2e: needs an X server with the test extension (DISPLAY)\n");
    return 1;
  }
  const nlohmann::ordered_json peer = {
      {"displays", nlohmann::ordered_json::array({{{"x", 0}, {"y", 0}, {"width", kWidth}, {"height", kHeight}}})}};
  const std::unique_ptr<PageRig> rig = PageRig::start(peer, &resolve);
  if (!rig) return 1;
  const std::unique_ptr<RemotePage> shownPage = rig->page(kWidth, kHeight);
  RemotePage& page = *shownPage;
  page.move(0, 0);
  FloorWidget floor;
  floor.resize(kWidth, kHeight);
  floor.move(kWidth, 0);
  floor.show();
  page.show();
  // The session is up once its first frames are shown.
  if (!pumpUntil([&] { return page.ffi()->imageModel().image().has_value(); })) {
    std::fprintf(stderr, "remote_input_e2e: the page shows no frame\n");
    return 1;
  }
  Injector injector(*input);
  std::vector<double> pageKeys, floorKeys, pageMoves, floorMoves;
  for (int round = 0; round < rounds + 1; ++round) {
    // The first round warms both up and is not counted.
    std::vector<double> scratch;
    for (QWidget* target : {static_cast<QWidget*>(&page), static_cast<QWidget*>(&floor)}) {
      const bool isPage = target == &page;
      if (!bringForward(*target, injector)) {
        std::fprintf(stderr, "remote_input_e2e: the %s did not get the keyboard\n", isPage ? "page" : "floor");
        return 1;
      }
      std::vector<double>& keys = round == 0 ? scratch : isPage ? pageKeys : floorKeys;
      std::vector<double>& moves = round == 0 ? scratch : isPage ? pageMoves : floorMoves;
      const QPoint origin = target->mapToGlobal(QPoint(0, 0));
      for (int i = 0; i < kEventsPerTurn; ++i) {
        injector.key(keys);
        injector.move(origin, moves);
      }
    }
  }
  report("key-to-core", pageKeys, floorKeys);
  report("pointer-to-core", pageMoves, floorMoves);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  int rounds = 10;
  if (const int at = args.indexOf(QStringLiteral("--rounds")); at >= 0 && at + 1 < args.size()) {
    rounds = args.at(at + 1).toInt();
  }
  if (rounds <= 0) {
    std::fprintf(stderr, "usage: remote_input_e2e [--rounds N]\n");
    return 2;
  }
  return run(rounds);
}
