#include "x_input_steps.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "launch_touches.h"
#include "vqx_common/testing/x_test_input.h"

namespace {

constexpr int kStepMs = 100;
constexpr int kDoneMs = 500;
// How long a held key may take to repeat as often as a step waits for (the server's first
// repeat comes after well under a second).
constexpr int kRepeatsLimitMs = 10000;
// How far into the screen the pointer stops when it goes out of the app's windows.
constexpr int kCornerInset = 2;

// One step of the script, on the page's image.
struct XStep {
  enum Kind { move, moveOut, button, key, sentKeyUp, repeats } kind;
  double fx = 0;
  double fy = 0;
  int number = 0;   // the X button, or the repeats to wait for
  QString keysym;
  bool down = false;
};

std::optional<int> buttonNumber(const QString& name) {
  static const std::pair<const char*, int> kButtons[] = {
      {"left", 1}, {"middle", 2}, {"right", 3}, {"back", 8}, {"forward", 9}};
  for (const auto& [button, number] : kButtons)
    if (name == QLatin1String(button)) return number;
  return std::nullopt;
}

std::optional<XStep> parseStep(const QString& text) {
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return std::nullopt;
  const QString& name = words.front();
  if (name == QLatin1String("move") && words.size() == 3) {
    bool x = false, y = false;
    XStep step{XStep::move, words.at(1).toDouble(&x), words.at(2).toDouble(&y), 0, {}, false};
    if (x && y) return step;
  } else if (name == QLatin1String("move-out") && words.size() == 1) {
    return XStep{XStep::moveOut, 0, 0, 0, {}, false};
  } else if ((name == QLatin1String("press") || name == QLatin1String("release")) && words.size() == 2) {
    if (std::optional<int> number = buttonNumber(words.at(1)))
      return XStep{XStep::button, 0, 0, *number, {}, name == QLatin1String("press")};
  } else if ((name == QLatin1String("key-down") || name == QLatin1String("key-up")) && words.size() == 2) {
    return XStep{XStep::key, 0, 0, 0, words.at(1), name == QLatin1String("key-down")};
  } else if (name == QLatin1String("key-up-sent") && words.size() == 2) {
    return XStep{XStep::sentKeyUp, 0, 0, 0, words.at(1), false};
  } else if (name == QLatin1String("repeats") && words.size() == 2) {
    bool number = false;
    XStep step{XStep::repeats, 0, 0, words.at(1).toInt(&number), {}, false};
    if (number && step.number > 0) return step;
  }
  return std::nullopt;
}

// A corner of the screen that no shown window of the app covers.
std::optional<QPoint> pointOutsideTheApp(const XTestInput& input) {
  const int right = input.screenWidth() - 1 - kCornerInset;
  const int bottom = input.screenHeight() - 1 - kCornerInset;
  for (const QPoint corner : {QPoint(right, bottom), QPoint(kCornerInset, bottom), QPoint(right, kCornerInset),
                              QPoint(kCornerInset, kCornerInset)}) {
    bool covered = false;
    for (QWidget* window : QApplication::topLevelWidgets())
      covered = covered || (window->isVisible() && window->frameGeometry().contains(corner));
    if (!covered) return corner;
  }
  return std::nullopt;
}

// Counts the key repeats that reach the page's window: the presses Qt marks auto-repeated. It
// watches the whole application, before the page's own key scope takes them, as long as it lives.
class RepeatCounter : public QObject {
 public:
  explicit RepeatCounter(QWidget* page) : page_(page) { QCoreApplication::instance()->installEventFilter(this); }
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->isAutoRepeat() && widget && page_ &&
        widget->window() == page_->window())
      ++count_;
    return false;
  }

 private:
  QPointer<QWidget> page_;
  int count_ = 0;
};

struct Player {
  Player(QObject* app, QString script, std::function<void(const QString&)> print, std::function<void(int)> done)
      : app(app), script(std::move(script)), print(std::move(print)), done(std::move(done)) {}

  QObject* app;
  QString script;
  std::function<void(const QString&)> print;
  std::function<void(int)> done;
  std::unique_ptr<XTestInput> input;
  std::vector<XStep> steps;
  QWidget* page = nullptr;
  std::unique_ptr<RepeatCounter> repeats;

  void fail(const QString& why) {
    print(QStringLiteral("error: ") + why);
    done(1);
  }
  // Makes one step's input; false when it cannot.
  bool play(const XStep& step) {
    switch (step.kind) {
      case XStep::move: {
        const QPoint at = page->mapToGlobal(pointOnSessionImage(page, step.fx, step.fy)).toPoint();
        input->moveTo(at.x(), at.y());
        break;
      }
      case XStep::moveOut: {
        const std::optional<QPoint> out = pointOutsideTheApp(*input);
        if (!out) return false;
        input->moveTo(out->x(), out->y());
        break;
      }
      case XStep::button:
        input->button(step.number, step.down);
        break;
      case XStep::key:
        if (!input->key(step.keysym.toLatin1().constData(), step.down)) return false;
        break;
      case XStep::sentKeyUp:
        if (!input->sendKeyRelease(step.keysym.toLatin1().constData())) return false;
        break;
      case XStep::repeats:
        break;
    }
    input->flush();
    return true;
  }
};

void playFrom(const std::shared_ptr<Player>& player, std::size_t at);

// Goes on once the page has had the step's number of repeats more than `from`, looking again
// each step's time.
void awaitRepeats(const std::shared_ptr<Player>& player, std::size_t at, int from, int waitedMs) {
  if (player->repeats->count() - from >= player->steps[at].number) {
    playFrom(player, at + 1);
    return;
  }
  if (waitedMs >= kRepeatsLimitMs) {
    player->fail(QStringLiteral("the held key did not repeat %1 times on the page").arg(player->steps[at].number));
    return;
  }
  QTimer::singleShot(kStepMs, player->app,
                     [player, at, from, waitedMs] { awaitRepeats(player, at, from, waitedMs + kStepMs); });
}

void playFrom(const std::shared_ptr<Player>& player, std::size_t at) {
  if (at == player->steps.size()) {
    player->print(QStringLiteral("x-input: %1 done").arg(player->script));
    QTimer::singleShot(kDoneMs, player->app, [player] { player->done(0); });
    return;
  }
  QTimer::singleShot(kStepMs, player->app, [player, at] {
    if (firstSessionPageWithFrame(player->app) != player->page) {
      player->fail(QStringLiteral("the session page went away"));
      return;
    }
    if (player->steps[at].kind == XStep::repeats) {
      awaitRepeats(player, at, player->repeats->count(), 0);
      return;
    }
    if (!player->play(player->steps[at])) {
      player->fail(QStringLiteral("cannot make the X input of step %1 of \"%2\"").arg(at + 1).arg(player->script));
      return;
    }
    playFrom(player, at + 1);
  });
}

}  // namespace

void playXInput(QObject* app, const QString& script, std::function<void(const QString&)> print,
                std::function<void(int)> done) {
  auto player = std::make_shared<Player>(app, script, std::move(print), std::move(done));
  for (const QString& text : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    std::optional<XStep> step = parseStep(text.trimmed());
    if (!step) {
      player->fail(QStringLiteral("cannot play the X input \"%1\"").arg(script));
      return;
    }
    player->steps.push_back(*step);
  }
  player->input = XTestInput::open();
  if (!player->input) {
    player->fail(QStringLiteral("no X server with the test extension"));
    return;
  }
  whenSessionPageShowsFrame(app, [player](QWidget* page) {
    if (page == nullptr) {
      player->fail(QStringLiteral("no session page showed a frame"));
      return;
    }
    player->page = page;
    player->repeats = std::make_unique<RepeatCounter>(page);
    playFrom(player, 0);
  });
}
