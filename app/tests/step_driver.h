#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "snapshot_steps.h"

class QWidget;

namespace marovane::ui {
class WindowContext;
}

// Runs the snapshot tool's steps one after the other, each followed by a pause, against the
// windows a user sees: controls are found by their accessible names, texts and tooltips and are
// pressed, typed into and read as a user would, through the window's own input.
class StepDriver : public QObject {
  Q_OBJECT
 public:
  static constexpr int kExitNoControl = 3;
  static constexpr int kExitFailed = 1;

  struct Options {
    QString dir;                // where a menu's picture is saved
    int pauseMs = 500;          // after each step
    int menuDrawnMs = 800;      // a menu's entries may wait for the session
    std::function<void(const QString& line)> print;
    std::function<void(int exitCode)> done;  // 0 after the last step
    // The main window, for the steps on its home page and dialogs.
    std::function<marovane::ui::WindowContext*()> mainContext;
    std::function<QWidget*()> mainWindow;
    // --type types into the first sub-window's terminal once it has opened, instead of into the
    // home page's remote-ID field.
    bool typeIntoTerminal = false;
    // Each step is printed as "step N: STEP" before it runs.
    bool trace = false;
    // How long --front waits for the window to show on the screen as it draws itself.
    int frontLimitMs = 10000;
    // How long --menu waits for a collapsed toolbar it expanded to show the button.
    int toolbarShownMs = 5000;
    // How long --click and --right-click wait for their control to show, and --await for its text.
    int controlShownMs = 5000;
    int awaitMs = 10000;
  };

  StepDriver(QObject* app, std::vector<SnapshotStep> steps, Options options, QObject* parent = nullptr);

  void start();
  // Prints "step N: WHAT" for what the tool does after the steps (saving, quitting) when tracing,
  // N going on from the steps' numbers.
  void traceStep(const QString& what);

 private:
  void next();
  // The steps that wait on the window before the next one; false for any other.
  bool runWaiting(const SnapshotStep& step);
  void continueAfter(int exitCode);
  // Runs one step; an exit code ends the run.
  std::optional<int> run(const SnapshotStep& step);
  // Presses the control; a missing one is reported unless `quiet`.
  std::optional<int> click(const QString& text, Qt::MouseButton button, bool quiet = false);
  // Presses it once it shows, as a user waits for a menu or a card to come.
  void clickWhenShown(const SnapshotStep& step);
  // Waits until a shown window shows the words as a text, a control or a card.
  void awaitShown(const QString& words);
  // Calls `check` every poll until it is true or `limitMs` passed, then `then` with its last answer.
  void pollUntil(int limitMs, std::function<bool()> check, std::function<void(bool)> then);
  std::optional<int> runHomeStep(const SnapshotStep& step);
  // Opens a toolbar's menu; a collapsed toolbar is expanded first, as a user presses "Show
  // Toolbar" before the button shows.
  void openMenu(const SnapshotStep& step);
  void listMenuLater();
  // Into the window, or the key window when none is given.
  void type(const QString& text, QWidget* into = nullptr);
  std::optional<int> pressKey(const QString& key);
  QWidget* keyWindow() const;
  void finish(int exitCode);

  QObject* app_;
  std::vector<SnapshotStep> steps_;
  Options options_;
  std::size_t at_ = 0;
  std::size_t traced_ = 0;
  int extraPauseMs_ = 0;
  QPointer<QWidget> lastWindow_;
};

// "Enter", "Escape", "Tab", "Down", "Ctrl+X", "Key_F5"… as a key with its modifiers.
std::optional<QKeyCombination> parseKey(const QString& text);

// Runs `then` once start-up has settled: after `minimumMs`, as soon as every shown remote page
// has placed its toolbar (at most 15 s more).
void whenSettled(QObject* app, int minimumMs, std::function<void()> then);
