#include "launch_touches.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/pages/view_camera_page/view_camera_page.h"
#include "main/ui_window.h"
#include "models/session_model/ffi.h"

using namespace marovane::ui;

namespace {

constexpr int kStepMs = 16;
constexpr int kTickMs = 100;
constexpr int kTicks = 150;  // 15 s for the first frame
constexpr int kLongPressMs = 700;
constexpr int kDoubleTapGapMs = 100;
constexpr int kMoveSteps = 10;
constexpr double kFingerGap = 40;

// One touch event of a step: which fingers are pressed, moved or released where, and how long
// after the event before it.
struct Contact {
  enum Kind { press, move, release } kind;
  int finger;
  QPointF at;
};
struct Frame {
  int afterMs;
  std::vector<Contact> contacts;
};

std::shared_ptr<FFI> sessionOf(QWidget* page) {
  if (auto* remote = qobject_cast<RemotePage*>(page)) return remote->ffi();
  if (auto* camera = qobject_cast<ViewCameraPage*>(page)) return camera->ffi();
  return nullptr;
}


std::vector<Frame> framesOf(QWidget* page, const QString& step) {
  const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return {};
  std::vector<double> n;
  for (int i = 1; i < words.size(); ++i) {
    bool ok = false;
    n.push_back(words.at(i).toDouble(&ok));
    if (!ok) return {};
  }
  const QString& name = words.front();
  auto has = [&](std::size_t count) { return n.size() == count; };
  std::vector<Frame> frames;
  if (name == QLatin1String("tap") && has(2)) {
    const QPointF p = pointOnSessionImage(page, n[0], n[1]);
    frames = {{0, {{Contact::press, 0, p}}}, {kStepMs, {{Contact::release, 0, p}}}};
  } else if (name == QLatin1String("double-tap") && has(2)) {
    const QPointF p = pointOnSessionImage(page, n[0], n[1]);
    frames = {{0, {{Contact::press, 0, p}}},
              {kStepMs, {{Contact::release, 0, p}}},
              {kDoubleTapGapMs, {{Contact::press, 0, p}}},
              {kStepMs, {{Contact::release, 0, p}}}};
  } else if (name == QLatin1String("long-press") && has(2)) {
    const QPointF p = pointOnSessionImage(page, n[0], n[1]);
    frames = {{0, {{Contact::press, 0, p}}}, {kLongPressMs, {{Contact::release, 0, p}}}};
  } else if (name == QLatin1String("drag") && has(4)) {
    const QPointF from = pointOnSessionImage(page, n[0], n[1]);
    const QPointF to = pointOnSessionImage(page, n[2], n[3]);
    frames.push_back({0, {{Contact::press, 0, from}}});
    for (int i = 1; i <= kMoveSteps; ++i) frames.push_back({kStepMs, {{Contact::move, 0, from + (to - from) * i / kMoveSteps}}});
    frames.push_back({kStepMs, {{Contact::release, 0, to}}});
  } else if (name == QLatin1String("two-finger-tap") && has(2)) {
    const QPointF p = pointOnSessionImage(page, n[0], n[1]);
    const QPointF half(kFingerGap / 2, 0);
    frames = {{0, {{Contact::press, 0, p - half}, {Contact::press, 1, p + half}}},
              {kStepMs, {{Contact::release, 0, p - half}, {Contact::release, 1, p + half}}}};
  } else if (name == QLatin1String("pinch") && has(3)) {
    const QPointF p = pointOnSessionImage(page, n[0], n[1]);
    const QPointF half(kFingerGap, 0);
    frames.push_back({0, {{Contact::press, 0, p - half}, {Contact::press, 1, p + half}}});
    QPointF spread = half;
    for (int i = 1; i <= kMoveSteps; ++i) {
      spread = half * (1 + (n[2] - 1) * i / kMoveSteps);
      frames.push_back({kStepMs, {{Contact::move, 0, p - spread}, {Contact::move, 1, p + spread}}});
    }
    frames.push_back({kStepMs, {{Contact::release, 0, p - spread}, {Contact::release, 1, p + spread}}});
  } else if (name == QLatin1String("three-finger-drag") && has(3)) {
    const QPointF p = pointOnSessionImage(page, n[0], n[1]);
    const std::vector<QPointF> starts{p - QPointF(kFingerGap, 0), p, p + QPointF(kFingerGap, 0)};
    Frame down{0, {}};
    for (int f = 0; f < 3; ++f) down.contacts.push_back({Contact::press, f, starts[std::size_t(f)]});
    frames.push_back(down);
    QPointF by;
    for (int i = 1; i <= kMoveSteps; ++i) {
      by = QPointF(0, n[2] * i / kMoveSteps);
      Frame moved{kStepMs, {}};
      for (int f = 0; f < 3; ++f) moved.contacts.push_back({Contact::move, f, starts[std::size_t(f)] + by});
      frames.push_back(moved);
    }
    Frame up{kStepMs, {}};
    for (int f = 0; f < 3; ++f) up.contacts.push_back({Contact::release, f, starts[std::size_t(f)] + by});
    frames.push_back(up);
  }
  return frames;
}

// Sends one frame's contacts as one touch event into the window-system queue.
void send(QPointingDevice* device, QWidget* page, const Frame& frame) {
  QTest::QTouchEventWidgetSequence sequence = QTest::touchEvent(page->window(), device);
  for (const Contact& contact : frame.contacts) {
    const QPoint at = page->mapTo(page->window(), contact.at.toPoint());
    switch (contact.kind) {
      case Contact::press:
        sequence.press(contact.finger, at, page->window());
        break;
      case Contact::move:
        sequence.move(contact.finger, at, page->window());
        break;
      case Contact::release:
        sequence.release(contact.finger, at, page->window());
        break;
    }
  }
  sequence.commit();
}

struct Player {
  QObject* app;
  QString script;
  std::function<void(const QString&)> print;
  std::function<void(int)> done;
  QPointer<QWidget> page;
  QPointingDevice* device = nullptr;
  std::vector<Frame> frames;
};

void playFrom(const std::shared_ptr<Player>& player, std::size_t frame) {
  if (frame == player->frames.size()) {
    player->print(QStringLiteral("touch: %1 done").arg(player->script));
    QTimer::singleShot(1000, player->app, [player] { player->done(0); });
    return;
  }
  QTimer::singleShot(player->frames[frame].afterMs, player->app, [player, frame] {
    if (!player->page) {
      player->print(QStringLiteral("error: the session page went away"));
      player->done(1);
      return;
    }
    send(player->device, player->page, player->frames[frame]);
    playFrom(player, frame + 1);
  });
}

}  // namespace

QPointF pointOnSessionImage(QWidget* page, double fx, double fy) {
  // The canvas places the image on the page.
  const CanvasModel& canvas = sessionOf(page)->canvasModel();
  const double s = canvas.scale();
  return {canvas.x() + fx * canvas.getDisplayWidth() * s, canvas.y() + fy * canvas.getDisplayHeight() * s};
}

QWidget* firstSessionPageWithFrame(QObject* app) {
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    if (window->widget() == nullptr || !window->widget()->isVisible()) continue;
    for (QWidget* page : window->widget()->findChildren<QWidget*>()) {
      auto ffi = sessionOf(page);
      if (ffi && page->isVisible() && !ffi->ffiModel().waitForFirstImage.value()) return page;
    }
  }
  return nullptr;
}

QWidget* firstSessionWindowWithFrame(QObject* app) {
  QWidget* page = firstSessionPageWithFrame(app);
  return page != nullptr ? page->window() : nullptr;
}

void whenFound(QObject* app, std::function<QWidget*()> find, std::function<void(QWidget* widget)> then) {
  auto ticks = std::make_shared<int>(0);
  auto* timer = new QTimer(app);
  timer->setInterval(kTickMs);
  QObject::connect(timer, &QTimer::timeout, app, [timer, ticks, find = std::move(find), then = std::move(then)] {
    QWidget* found = find();
    if (found == nullptr && ++*ticks < kTicks) return;
    timer->deleteLater();
    timer->stop();
    then(found);
  });
  timer->start();
}

void whenSessionPageShowsFrame(QObject* app, std::function<void(QWidget* page)> then) {
  whenFound(app, [app] { return firstSessionPageWithFrame(app); }, std::move(then));
}

void playTouchScript(QObject* app, const QString& script, std::function<void(const QString&)> print,
                     std::function<void(int)> done) {
  auto player = std::make_shared<Player>();
  player->app = app;
  player->script = script;
  player->print = std::move(print);
  player->done = std::move(done);
  // One touch screen for every script of the run.
  static QPointingDevice* const screen = QTest::createTouchDevice();
  player->device = screen;
  whenSessionPageShowsFrame(app, [player](QWidget* page) {
    player->page = page;
    if (!player->page) {
      player->print(QStringLiteral("error: no session page showed a frame"));
      player->done(1);
      return;
    }
    player->frames = framesOf(player->page, player->script);
    if (player->frames.empty()) {
      player->print(QStringLiteral("error: cannot play the touch script \"%1\"").arg(player->script));
      player->done(1);
      return;
    }
    playFrom(player, 0);
  });
}
