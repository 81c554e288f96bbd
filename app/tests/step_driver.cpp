#include "step_driver.h"

#include "home_steps.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMetaEnum>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <memory>

#include "ab_call_steps.h"
#include "card_menu_steps.h"
#include "contrast_check.h"
#include "account_steps.h"
#include "control_walk.h"
#include "desktop/widgets/menu/popup_menu_item.h"
#include "file_panes.h"
#include "front_window.h"
#include "port_forward_steps.h"
#include "peer_tab_steps.h"
#include "theme_steps.h"
#include "update_steps.h"
#include "window_frame_steps.h"
#include "launch_menus.h"
#include "launch_terminal.h"
#include "launch_touches.h"
#include "window_pictures.h"
#include "x_input_steps.h"

namespace {

constexpr int kSettlePollMs = 100;
constexpr int kSettleLimitMs = 15000;
// What a terminal prints after --type has this long to arrive.
constexpr int kTypedOutputMs = 2000;
// A login provider's button comes once the server's login options are in.
constexpr int kProviderShownMs = 5000;
// The core names the update's downloader once the download began.
constexpr int kDownloadStartedMs = 10000;

QWindow* handleOf(QWidget* window) {
  if (window == nullptr) return nullptr;
  return window->windowHandle();
}

// The text a key types, for the keys that type one.
QString typedText(QKeyCombination key) {
  if ((key.keyboardModifiers() & ~Qt::ShiftModifier) != Qt::NoModifier) return {};
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QStringLiteral("\r");
    case Qt::Key_Tab:
      return QStringLiteral("\t");
    case Qt::Key_Backspace:
      return QStringLiteral("\b");
    case Qt::Key_Escape:
      return QStringLiteral("\x1b");
    default:
      break;
  }
  const int code = key.key();
  if (code >= Qt::Key_Space && code <= Qt::Key_ydiaeresis) {
    const QChar typed(code);
    return (key.keyboardModifiers() & Qt::ShiftModifier) ? QString(typed) : QString(typed.toLower());
  }
  return {};
}

// The key of a control character: Return, Tab, Escape, Backspace, or Control with its letter.
std::optional<QKeyCombination> controlKey(QChar c) {
  switch (c.unicode()) {
    case u'\r': return QKeyCombination(Qt::Key_Return);
    case u'\t': return QKeyCombination(Qt::Key_Tab);
    case 0x1b: return QKeyCombination(Qt::Key_Escape);
    case u'\b': return QKeyCombination(Qt::Key_Backspace);
    default: break;
  }
  if (c.unicode() >= 1 && c.unicode() <= 26) {
    return QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(Qt::Key_A + c.unicode() - 1));
  }
  return std::nullopt;
}

}  // namespace

std::optional<QKeyCombination> parseKey(const QString& text) {
  const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
  if (sequence.count() == 1 && sequence[0].key() != Qt::Key_unknown) return sequence[0];
  // Qt's own names: "Escape", "Key_Escape".
  const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
  for (const QString& name : QStringList{text, QStringLiteral("Key_") + text}) {
    bool ok = false;
    const int value = keys.keyToValue(name.toLatin1().constData(), &ok);
    if (ok) return QKeyCombination(static_cast<Qt::Key>(value));
  }
  return std::nullopt;
}

void whenSettled(QObject* app, int minimumMs, std::function<void()> then) {
  QTimer::singleShot(minimumMs, app, [app, then = std::move(then)] {
    auto waited = std::make_shared<int>(0);
    auto* poll = new QTimer(app);
    poll->setInterval(kSettlePollMs);
    QObject::connect(poll, &QTimer::timeout, app, [app, poll, waited, then] {
      *waited += kSettlePollMs;
      if (!remoteToolbarsPlaced(app) && *waited < kSettleLimitMs) return;
      poll->deleteLater();
      poll->stop();
      then();
    });
    poll->start();
  });
}

StepDriver::StepDriver(QObject* app, std::vector<SnapshotStep> steps, Options options, QObject* parent)
    : QObject(parent), app_(app), steps_(std::move(steps)), options_(std::move(options)) {
  if (options_.print) ab_call_steps::watchToasts(this, options_.print);
}

void StepDriver::start() { next(); }

void StepDriver::traceStep(const QString& what) {
  if (options_.trace) options_.print(QStringLiteral("step %1: %2").arg(++traced_).arg(what));
}

void StepDriver::next() {
  if (at_ >= steps_.size()) {
    finish(0);
    return;
  }
  const SnapshotStep& step = steps_[at_++];
  traceStep(describeStep(step));
  extraPauseMs_ = 0;
  if (runWaiting(step)) return;
  if ((step.kind == SnapshotStep::Kind::Type && options_.typeIntoTerminal) || step.kind == SnapshotStep::Kind::TypeTerminal) {
    // Typed once the terminal has opened; its output has 2 s to arrive before the next step.
    whenTerminalOpened(app_, [this, text = unescapeTypedText(step.argument)](QWidget* window) {
      if (window == nullptr) {
        options_.print(QStringLiteral("error: no terminal opened"));
        finish(kExitFailed);
        return;
      }
      lastWindow_ = window;
      type(text, window);
      QTimer::singleShot(options_.pauseMs + kTypedOutputMs, this, [this] { next(); });
    });
    return;
  }
  if (step.kind == SnapshotStep::Kind::Touch) {
    // The script plays on the page's own time; the pause follows its end.
    playTouchScript(app_, step.argument, options_.print, [this](int exitCode) { continueAfter(exitCode); });
    return;
  }
  if (step.kind == SnapshotStep::Kind::XInput) {
    // The server delivers the input in its own time; the pause follows the script's end.
    playXInput(app_, step.argument, options_.print, [this](int exitCode) { continueAfter(exitCode); });
    return;
  }
  if (step.kind == SnapshotStep::Kind::FilePanes || step.kind == SnapshotStep::Kind::Send) {
    // The panes' listings and the transfers take their own time; the pause follows them.
    runFilePanesStep(app_, step.kind == SnapshotStep::Kind::Send ? step.argument : QString(), options_.print,
                     [this](int exitCode) { continueAfter(exitCode); });
    return;
  }
  if (step.kind == SnapshotStep::Kind::AwaitDownload) {
    pollUntil(kDownloadStartedMs, [] { return update_steps::downloadStarted(); }, [this](bool started) {
      options_.print(started ? QStringLiteral("download: started") : QStringLiteral("download: not started"));
      continueAfter(started ? 0 : kExitFailed);
    });
    return;
  }
  if (step.kind == SnapshotStep::Kind::Front) {
    // The window's paint on the screen takes its own time; the pause follows it.
    front_window::bringForward(app_, options_.mainWindow ? options_.mainWindow() : nullptr, step.argument, options_.dir,
                               options_.frontLimitMs, options_.print, [this](int exitCode) { continueAfter(exitCode); });
    return;
  }
  if (step.kind == SnapshotStep::Kind::Frame) {
    // The window manager places a window in its own time; the pause follows the place settling.
    window_frame_steps::printFrame(app_, options_.mainWindow ? options_.mainWindow() : nullptr, step.argument,
                                   options_.print, [this](int exitCode) { continueAfter(exitCode); });
    return;
  }
  if (step.kind == SnapshotStep::Kind::Menu) {
    openMenu(step);
    return;
  }
  if (step.kind == SnapshotStep::Kind::Click || step.kind == SnapshotStep::Kind::RightClick) {
    clickWhenShown(step);
    return;
  }
  if (step.kind == SnapshotStep::Kind::Await) {
    awaitShown(step.argument);
    return;
  }
  if (step.kind == SnapshotStep::Kind::AddTunnel) {
    // The pause follows the tunnel's listening.
    runAddTunnelStep(app_, *parseTunnelSpec(step.argument), options_.print, [this](int exitCode) {
      if (exitCode != 0) {
        finish(exitCode);
        return;
      }
      QTimer::singleShot(options_.pauseMs, this, [this] { next(); });
    });
    return;
  }
  if (std::optional<int> exitCode = run(step)) {
    finish(*exitCode);
    return;
  }
  QTimer::singleShot(options_.pauseMs + extraPauseMs_, this, [this] { next(); });
}

void StepDriver::continueAfter(int exitCode) {
  if (exitCode != 0) {
    finish(exitCode);
    return;
  }
  QTimer::singleShot(options_.pauseMs, this, [this] { next(); });
}

bool StepDriver::runWaiting(const SnapshotStep& step) {
  using Kind = SnapshotStep::Kind;
  if (step.kind != Kind::OpenLogin && step.kind != Kind::ClickProvider && step.kind != Kind::AwaitDialog &&
      step.kind != Kind::AwaitLogin && step.kind != Kind::AccountModels && step.kind != Kind::AbCall &&
      step.kind != Kind::AbStart) {
    return false;
  }
  auto done = [this](int exitCode) { continueAfter(exitCode); };
  marovane::ui::WindowContext* main = options_.mainContext ? options_.mainContext() : nullptr;
  if (main == nullptr &&
      (step.kind == Kind::OpenLogin || step.kind == Kind::ClickProvider || step.kind == Kind::AccountModels ||
       step.kind == Kind::AbCall || step.kind == Kind::AbStart)) {
    options_.print(QStringLiteral("error: no main window"));
    finish(kExitFailed);
    return true;
  }
  switch (step.kind) {
    case Kind::OpenLogin:
      account_steps::openLogin(this, *main, step.argument == QLatin1String("picture"), options_.dir, options_.print, done);
      break;
    case Kind::ClickProvider: {
      // The button comes once the server's login options are in.
      const QString label = account_steps::providerLabel(*main, step.argument);
      pollUntil(
          kProviderShownMs, [label] { return findControl(shownWindows(), label).has_value(); },
          [this, label](bool) { continueAfter(click(label, Qt::LeftButton).value_or(0)); });
      break;
    }
    case Kind::AwaitDialog:
      account_steps::awaitDialog(
          this, step.argument, options_.print,
          [this](const QString& field) { continueAfter(click(field, Qt::LeftButton).value_or(0)); }, done);
      break;
    case Kind::AccountModels:
      account_steps::printAccountModels(this, *main, options_.print, done);
      break;
    case Kind::AbCall:
    case Kind::AbStart:
      ab_call_steps::runCall(this, *main, step.argument, step.kind == Kind::AbCall, options_.print, done);
      break;
    default:
      account_steps::awaitLogin(this, options_.print, done);
      break;
  }
  return true;
}

void StepDriver::finish(int exitCode) {
  if (options_.done) options_.done(exitCode);
}

std::optional<int> StepDriver::run(const SnapshotStep& step) {
  using Kind = SnapshotStep::Kind;
  switch (step.kind) {
    case Kind::Wait:
      extraPauseMs_ = step.argument.toInt();
      return std::nullopt;
    case Kind::Input:
      type(step.argument);
      return std::nullopt;
    case Kind::Key:
      return pressKey(step.argument);
    case Kind::Texts:
      for (QWidget* window : shownWindows()) {
        for (const QString& line : visibleTexts(window)) options_.print(line);
      }
      return std::nullopt;
    case Kind::Controls:
      for (QWidget* window : shownWindows()) {
        for (const QString& line : controlLines(window)) options_.print(line);
      }
      return std::nullopt;
    case Kind::Dialog:
    case Kind::Type:
    case Kind::SetPassword:
    case Kind::Settings:
      return runHomeStep(step);
    case Kind::PeerTab: {
      const int waitMs = peer_tab_steps::selectPeerTab(step.argument, options_.print);
      if (waitMs < 0) return kExitNoControl;
      extraPauseMs_ = waitMs;
      return std::nullopt;
    }
    case Kind::Cards:
      for (const QString& line : peer_tab_steps::cardLines()) options_.print(line);
      return std::nullopt;
    case Kind::Contrast:
      for (const QString& line : contrast_check::contrastLines(shownWindows())) options_.print(line);
      return std::nullopt;
    case Kind::Theme:
      theme_steps::changeTheme(app_, options_.mainContext ? options_.mainContext() : nullptr, step.argument);
      return std::nullopt;
    case Kind::CloseWindow: {
      const std::vector<QWidget*> windows = shownWindows();
      if (windows.empty()) {
        options_.print(QStringLiteral("error: no shown window"));
        return kExitFailed;
      }
      // The close request its title bar's button sends: the window's own handler decides.
      windows.front()->close();
      return std::nullopt;
    }
    case Kind::Move:
      if (!window_frame_steps::moveThroughWindowSystem(app_, options_.mainWindow ? options_.mainWindow() : nullptr,
                                                       step.argument, *window_frame_steps::parsePoint(step.second),
                                                       options_.print)) {
        return kExitFailed;
      }
      return std::nullopt;
    case Kind::Close:
      if (!window_frame_steps::closeThroughWindowSystem(app_, options_.mainWindow ? options_.mainWindow() : nullptr,
                                                        step.argument, options_.print)) {
        return kExitFailed;
      }
      return std::nullopt;
    case Kind::Update:
    case Kind::Permissions: {
      marovane::ui::WindowContext* main = options_.mainContext ? options_.mainContext() : nullptr;
      if (main == nullptr) {
        options_.print(QStringLiteral("error: no main window"));
        return kExitFailed;
      }
      if (step.kind == Kind::Update) {
        update_steps::startUpdate(*main, step.argument);
      } else {
        update_steps::showPermissions(*main);
      }
      return std::nullopt;
    }
    case Kind::CardMenu:
      if (!card_menu_steps::openCardMenu(step.argument, options_.print)) return kExitNoControl;
      // The entries are listed once drawn; the pause follows the listing.
      extraPauseMs_ = options_.menuDrawnMs;
      QTimer::singleShot(options_.menuDrawnMs, this, [this] {
        for (const QString& line : listOpenMenu(app_, options_.dir, QStringLiteral("card_menu.png"))) options_.print(line);
      });
      return std::nullopt;
    case Kind::TagsMenu:
      if (!peer_tab_steps::pressTagsMenu(options_.print)) return kExitNoControl;
      // The menu's entries are listed by a later step once drawn.
      extraPauseMs_ = options_.menuDrawnMs;
      return std::nullopt;
    case Kind::TabMenu:
      if (!openFirstTabMenu(app_)) {
        options_.print(QStringLiteral("error: no such menu: tab menu"));
        return kExitFailed;
      }
      listMenuLater();
      return std::nullopt;
    case Kind::Shot: {
      const int saved = window_pictures::saveShown(options_.dir, step.argument);
      options_.print(QStringLiteral("shot: %1 %2").arg(step.argument).arg(saved));
      return std::nullopt;
    }
    case Kind::Touch:
    case Kind::XInput:
    case Kind::OpenLogin:
    case Kind::ClickProvider:
    case Kind::AwaitDialog:
    case Kind::AwaitLogin:
    case Kind::AccountModels:
    case Kind::AbCall:
    case Kind::AbStart:
    case Kind::FilePanes:
    case Kind::Send:
    case Kind::AddTunnel:
    case Kind::AwaitDownload:
    case Kind::Front:
    case Kind::Frame:
    case Kind::Menu:
    case Kind::TypeTerminal:
    case Kind::Click:
    case Kind::RightClick:
    case Kind::Await:
      break;  // run by next(), which waits for their end
    case Kind::Hold:
      break;  // the tool holds after rendering
  }
  return std::nullopt;
}

void StepDriver::listMenuLater() {
  // The entries are listed once drawn; the pause follows the listing.
  extraPauseMs_ = options_.menuDrawnMs;
  QTimer::singleShot(options_.menuDrawnMs, this, [this] {
    for (const QString& line : listOpenMenu(app_, options_.dir)) options_.print(line);
  });
}

void StepDriver::openMenu(const SnapshotStep& step) {
  const QString tooltip = step.argument;
  auto opened = [this] {
    listMenuLater();
    QTimer::singleShot(options_.pauseMs + extraPauseMs_, this, [this] { next(); });
  };
  if (openToolbarMenu(app_, tooltip)) {
    opened();
    return;
  }
  const QString expand = QStringLiteral("Show Toolbar");
  if (!findControl(shownWindows(), expand) || click(expand, Qt::LeftButton)) {
    options_.print(QStringLiteral("error: no such menu: %1").arg(tooltip));
    finish(kExitFailed);
    return;
  }
  // The toolbar shows its buttons once the session stored its expanded state.
  pollUntil(options_.toolbarShownMs, [this, tooltip] { return openToolbarMenu(app_, tooltip); },
            [this, tooltip, opened](bool open) {
              if (!open) {
                options_.print(QStringLiteral("error: no such menu: %1").arg(tooltip));
                finish(kExitFailed);
                return;
              }
              opened();
            });
}

void StepDriver::pollUntil(int limitMs, std::function<bool()> check, std::function<void(bool)> then) {
  if (const bool met = check(); met || limitMs <= 0) {
    then(met);
    return;
  }
  auto waited = std::make_shared<int>(0);
  auto* poll = new QTimer(this);
  connect(poll, &QTimer::timeout, this, [poll, waited, limitMs, check = std::move(check), then = std::move(then)] {
    *waited += kSettlePollMs;
    const bool met = check();
    if (!met && *waited < limitMs) return;
    poll->stop();
    poll->deleteLater();
    then(met);
  });
  poll->start(kSettlePollMs);
}

void StepDriver::clickWhenShown(const SnapshotStep& step) {
  const Qt::MouseButton button = step.kind == SnapshotStep::Kind::RightClick ? Qt::RightButton : Qt::LeftButton;
  const QString text = step.argument;
  auto failed = std::make_shared<std::optional<int>>();
  pollUntil(
      options_.controlShownMs,
      [this, text, button, failed] {
        *failed = click(text, button, true);
        return !failed->has_value() || **failed != kExitNoControl;
      },
      [this, text, button, failed](bool pressed) {
        // The last try names what it did not find.
        if (!pressed) *failed = click(text, button);
        if (failed->has_value()) {
          finish(**failed);
          return;
        }
        QTimer::singleShot(options_.pauseMs, this, [this] { next(); });
      });
}

void StepDriver::awaitShown(const QString& words) {
  auto shown = [words] {
    const std::vector<QWidget*> windows = shownWindows();
    for (QWidget* window : windows) {
      const QStringList texts = visibleTexts(window);
      if (texts.contains(QStringLiteral("text: ") + words) || texts.contains(QStringLiteral("tooltip: ") + words)) return true;
    }
    return findControl(windows, words).has_value() || peer_tab_steps::cardByTitle(words).has_value();
  };
  pollUntil(options_.awaitMs, shown, [this, words](bool seen) {
    if (!seen) {
      options_.print(QStringLiteral("error: %1 not shown within %2 s").arg(words).arg(options_.awaitMs / 1000));
      finish(kExitFailed);
      return;
    }
    options_.print(QStringLiteral("seen: ") + words);
    QTimer::singleShot(options_.pauseMs, this, [this] { next(); });
  });
}

std::optional<int> StepDriver::runHomeStep(const SnapshotStep& step) {
  using Kind = SnapshotStep::Kind;
  marovane::ui::WindowContext* main = options_.mainContext ? options_.mainContext() : nullptr;
  if (main == nullptr && step.kind != Kind::Type) {
    options_.print(QStringLiteral("error: no main window"));
    return kExitFailed;
  }
  int waitMs = -1;
  if (step.kind == Kind::Dialog) waitMs = home_steps::openDialog(*main, step.argument, options_.dir, options_.print);
  if (step.kind == Kind::Type) waitMs = home_steps::typeRemoteId(step.argument, options_.dir, options_.print);
  if (step.kind == Kind::SetPassword) waitMs = home_steps::setPassword(*main, step.argument, step.second, options_.print);
  if (step.kind == Kind::Settings) waitMs = home_steps::openSettings(*main, step.argument, options_.print);
  if (waitMs < 0) return kExitNoControl;
  extraPauseMs_ = waitMs;
  return std::nullopt;
}

std::optional<int> StepDriver::click(const QString& text, Qt::MouseButton button, bool quiet) {
  std::vector<QWidget*> windows = shownWindows();
  // The window the keys go to is looked at first: it is the one in front.
  if (QWidget* front = keyWindow()) {
    std::erase(windows, front);
    windows.insert(windows.begin(), front);
  }
  std::optional<WalkedControl> found = findControl(windows, text);
  if (!found && scrollControlIntoView(windows, text)) found = findControl(windows, text);
  // An entry of a closed sub-menu of the open menu: its row is tapped open first.
  if (!found && app_ != nullptr && openSubmenuHolding(app_, text)) found = findControl(shownWindows(), text);
  if (!found) {
    // A peer card is painted, not a control of its own: it is pressed by its title.
    if (const auto card = peer_tab_steps::cardByTitle(text); card && handleOf(card->window) != nullptr) {
      lastWindow_ = card->window;
      QTest::mouseMove(handleOf(card->window), card->at);
      QTest::mouseClick(handleOf(card->window), button, Qt::NoModifier, card->at);
      return std::nullopt;
    }
  }
  if (!found || found->widget == nullptr) {
    if (!quiet) options_.print(QStringLiteral("error: no control %1").arg(text));
    return kExitNoControl;
  }
  QWidget* target = found->widget;
  lastWindow_ = target->window();
  if (found->kind == QStringLiteral("link") && !found->href.isEmpty() && button == Qt::LeftButton) {
    // The label takes the press on the link's own letters; its signal is what a press there gives.
    QMetaObject::invokeMethod(target, "linkActivated", Q_ARG(QString, found->href));
    return std::nullopt;
  }
  QWindow* window = handleOf(target->window());
  if (window == nullptr) {
    options_.print(QStringLiteral("error: no window for %1").arg(text));
    return kExitFailed;
  }
  QPoint at = found->area.center();
  // A menu entry is pressed on its words, as a user does: beside a short entry's words the press
  // belongs to the menu, which closes on it.
  if (auto* item = qobject_cast<marovane::ui::PopupMenuItem*>(target); item != nullptr && item->child() != nullptr) {
    const QRect words(item->child()->mapTo(target->window(), QPoint(0, 0)), item->child()->size());
    if (const QRect shown = words & found->area; !shown.isEmpty()) at = shown.center();
  }
  QTest::mouseMove(window, at);
  QTest::mouseClick(window, button, Qt::NoModifier, at);
  return std::nullopt;
}

QWidget* StepDriver::keyWindow() const {
  const std::vector<QWidget*> windows = shownWindows();
  if (QWindow* focus = QGuiApplication::focusWindow()) {
    for (QWidget* window : windows) {
      if (window->windowHandle() == focus) return window;
    }
  }
  if (lastWindow_ && lastWindow_->isVisible()) return lastWindow_;
  // The most recent window is the one a launch opened.
  return windows.empty() ? nullptr : windows.back();
}

void StepDriver::type(const QString& text, QWidget* into) {
  QWindow* window = handleOf(into != nullptr ? into : keyWindow());
  if (window == nullptr) return;
  for (const QChar c : text) {
    // Control characters are the keys that type them.
    if (const std::optional<QKeyCombination> control = controlKey(c)) {
      QTest::sendKeyEvent(QTest::Click, window, control->key(), QString(c), control->keyboardModifiers());
      continue;
    }
    const QChar upper = c.toUpper();
    const bool latin = upper.unicode() >= Qt::Key_Space && upper.unicode() <= Qt::Key_ydiaeresis;
    const auto key = latin ? static_cast<Qt::Key>(upper.unicode()) : Qt::Key_unknown;
    const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::sendKeyEvent(QTest::Click, window, key, QString(c), modifiers);
  }
}

std::optional<int> StepDriver::pressKey(const QString& name) {
  const std::optional<QKeyCombination> key = parseKey(name);
  if (!key) {
    options_.print(QStringLiteral("error: no key %1").arg(name));
    return kExitFailed;
  }
  QWindow* window = handleOf(keyWindow());
  if (window == nullptr) return kExitFailed;
  QTest::sendKeyEvent(QTest::Click, window, key->key(), typedText(*key), key->keyboardModifiers());
  return std::nullopt;
}
