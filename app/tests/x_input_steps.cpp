#include "x_input_steps.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPoint>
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
// How far into the screen the pointer stops when it goes out of the app's windows.
constexpr int kCornerInset = 2;

// One step of the script, on the page's image.
struct XStep {
  enum Kind { move, moveOut, button, key } kind;
  double fx = 0;
  double fy = 0;
  int number = 0;   // the X button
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
    }
    input->flush();
    return true;
  }
};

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
    playFrom(player, 0);
  });
}
