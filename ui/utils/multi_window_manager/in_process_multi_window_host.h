#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

// The multi-window plug-in of this process: every window is a top-level widget of the one Qt
// application. It hands out ids (0 is the main window; sub-windows count up from 1 and ids are
// never reused), makes the widget of a new sub-window at once and starts that window's UI on
// the next turn of the event loop, carries method calls between windows as queued calls, and
// turns each widget's Qt events into window events.
class InProcessMultiWindowHost : public QObject, public MultiWindowPlugin {
  Q_OBJECT
 public:
  // Starts the UI of a new sub-window: ("multi_window", id, arguments).
  using SubWindowMain = std::function<void(int windowId, const QString& argumentsJson)>;

  explicit InProcessMultiWindowHost(SubWindowMain runSubWindow = {}, QObject* parent = nullptr);
  ~InProcessMultiWindowHost() override;

  // The main window's widget becomes id 0.
  void attachMainWindow(QWidget* window);
  // Registers a widget under an id the host did not hand out by createWindow (a sub-window
  // started by its launch arguments alone). Later ids count on from the highest seen.
  void attachWindow(int windowId, QWidget* window);
  // The widget made for a sub-window by createWindow (or attached); null when none is alive.
  QWidget* windowWidget(int windowId) const;

  QCoro::Task<int> createWindow(QString argumentsJson) override;
  std::vector<int> getAllSubWindowIds() const override;
  WindowController& controller(int windowId) override;
  bool exists(int windowId) const override;
  QCoro::Task<QJsonValue> invokeMethod(int fromWindowId, int targetWindowId, QString method,
                                       QJsonValue arguments) override;
  void setMethodHandler(int windowId, WindowMethodHandler handler) override;
  int addEventListener(int windowId, WindowEventListener listener) override;
  void removeEventListener(int listenerId) override;
  void muteWindowEvents(int windowId) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace marovane::ui
