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
    // The main window, for the steps on its home page.
    std::function<marovane::ui::WindowContext*()> mainContext;
    // --type types into the first sub-window's terminal once it has opened, instead of into the
    // home page's remote-ID field.
    bool typeIntoTerminal = false;
  };

  StepDriver(QObject* app, std::vector<SnapshotStep> steps, Options options, QObject* parent = nullptr);

  void start();

 private:
  void next();
  // Runs one step; an exit code ends the run.
  std::optional<int> run(const SnapshotStep& step);
  std::optional<int> click(const QString& text, Qt::MouseButton button);
  std::optional<int> runHomeStep(const SnapshotStep& step);
  // Into the window, or the key window when none is given.
  void type(const QString& text, QWidget* into = nullptr);
  std::optional<int> pressKey(const QString& key);
  QWidget* keyWindow() const;
  void finish(int exitCode);

  QObject* app_;
  std::vector<SnapshotStep> steps_;
  Options options_;
  std::size_t at_ = 0;
  int extraPauseMs_ = 0;
  QPointer<QWidget> lastWindow_;
};

// "Enter", "Escape", "Tab", "Down", "Ctrl+X", "Key_F5"… as a key with its modifiers.
std::optional<QKeyCombination> parseKey(const QString& text);

// Runs `then` once start-up has settled: after `minimumMs`, as soon as every shown remote page
// has placed its toolbar (at most 15 s more).
void whenSettled(QObject* app, int minimumMs, std::function<void()> then);
