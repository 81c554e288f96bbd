#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "host_platform.h"

namespace marovane::app::testing {

// Records what the host asked of the system; the mouse monitor is driven by the test.
class FakeHostPlatform : public HostPlatform {
 public:
  std::optional<QPointF> cursorPosition() override { return cursor; }
  void moveCursorTo(QPointF position) override {
    moves.push_back(position - *cursor);
    cursor = position;
  }
  int associateMouseAndCursor(bool associate) override {
    associations.push_back(associate);
    return associateError;
  }
  bool installMouseMonitor(std::function<void(double, double)> onDelta) override {
    if (!monitorWorks) return false;
    monitor = std::move(onDelta);
    return true;
  }
  void removeMouseMonitor() override { monitor = nullptr; }
  void later(int, std::function<void()> step) override { delayed.push_back(std::move(step)); }
  void setAppearance(QWidget* window, bool dark) override { appearance[window] = dark; }
  void terminate() override {
    ++terminations;
    if (onTerminate) onTerminate();
  }
  int audioAuthorisation() override { return 0; }
  QCoro::Task<bool> requestAudio() override { co_return true; }
  bool onMainThread() override { return true; }

  std::optional<QPointF> cursor = QPointF(100, 100);
  std::vector<QPointF> moves;
  std::vector<bool> associations;
  int associateError = 0;
  bool monitorWorks = true;
  std::function<void(double, double)> monitor;
  std::vector<std::function<void()>> delayed;
  std::map<QWidget*, bool> appearance;
  int terminations = 0;
  std::function<void()> onTerminate;
};

}  // namespace marovane::app::testing
