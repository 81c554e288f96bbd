#pragma once

// A multi-window plug-in of a few windows held in memory, for tests of code that drives other
// windows: it records every window it makes and every method call, and lets the test raise
// window events.

#include <QJsonValue>
#include <QRectF>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui::testing {

class FakeWindow : public WindowController {
 public:
  explicit FakeWindow(int id) : id_(id) {}

  int windowId() const override { return id_; }
  void setFrame(const QRectF& f) override { frame = f; }
  std::optional<QRectF> getFrame() const override { return visible ? std::optional(frame) : std::nullopt; }
  void center() override { ++centred; }
  void setTitle(const QString& t) override { title = t; }
  void show() override { visible = true; }
  void hide() override {
    ++hideCount;
    visible = false;
  }
  bool isVisible() const override { return visible; }
  void focus() override { ++focused; }
  void close() override {
    ++closeCount;
    closed = true;
  }
  void setPreventClose(bool prevent) override { preventClose = prevent; }
  bool isPreventClose() const override { return preventClose; }
  bool isMaximized() const override { return maximized; }
  void maximize() override { maximized = true; }
  void unmaximize() override { maximized = false; }
  bool isMinimized() const override { return minimized; }
  void minimize() override { minimized = true; }
  void restore() override { minimized = false; }
  bool isFullScreen() const override { return fullScreen; }
  // Entering is immediate; leaving takes the system's animation unless the test says otherwise.
  void setFullScreen(bool on) override {
    fullScreenRequests.push_back(on);
    if (on || leavesFullScreenAtOnce) fullScreen = on;
  }
  void setMovable(bool on) override { movable = on; }
  void startDragging() override { ++dragStarts; }
  void setOpacity(double o) override { opacityValue = o; }
  double opacity() const override { return opacityValue; }
  void setResizable(bool on) override { resizable = on; }
  std::vector<QRectF> screenVisibleFrames() const override { return screens; }

  QRectF frame{100, 100, 800, 600};
  bool visible = true;
  bool maximized = false;
  bool minimized = false;
  bool fullScreen = false;
  bool leavesFullScreenAtOnce = true;
  std::vector<bool> fullScreenRequests;
  bool movable = true;
  bool preventClose = true;
  bool resizable = true;
  bool closed = false;
  int hideCount = 0;
  int closeCount = 0;
  int centred = 0;
  int focused = 0;
  int dragStarts = 0;
  double opacityValue = 1.0;
  QString title;
  std::vector<QRectF> screens{QRectF(0, 0, 1920, 1080)};

 private:
  int id_;
};

class FakeMultiWindowPlugin : public MultiWindowPlugin {
 public:
  struct Call {
    int from;
    int target;
    QString method;
    QJsonValue arguments;
  };
  struct Created {
    int id;
    QString arguments;
  };

  FakeWindow& add(int id) {
    auto& slot = windows_[id];
    slot = std::make_unique<FakeWindow>(id);
    return *slot;
  }
  FakeWindow& window(int id) { return *windows_.at(id); }
  // Raises an event of a window to its listeners, as the windowing system would.
  void raise(int windowId, WindowEvent event) {
    const auto listeners = listeners_;
    for (const auto& [listenerId, entry] : listeners) {
      if (entry.first == windowId) entry.second(event);
    }
  }
  std::size_t listenerCount() const { return listeners_.size(); }
  std::vector<Call> callsOf(const QString& method) const {
    std::vector<Call> found;
    for (const Call& call : calls) {
      if (call.method == method) found.push_back(call);
    }
    return found;
  }

  QCoro::Task<int> createWindow(QString arguments) override {
    const int id = windows_.empty() ? 1 : windows_.rbegin()->first + 1;
    add(id);
    created.push_back({id, arguments});
    if (onCreate) onCreate(id, arguments);
    co_return id;
  }
  std::vector<int> getAllSubWindowIds() const override {
    std::vector<int> ids;
    for (const auto& entry : windows_) {
      if (entry.first != 0) ids.push_back(entry.first);
    }
    return ids;
  }
  WindowController& controller(int windowId) override {
    auto it = windows_.find(windowId);
    if (it == windows_.end()) throw MultiWindowError("no window " + std::to_string(windowId));
    return *it->second;
  }
  bool exists(int windowId) const override { return windows_.count(windowId) != 0; }
  QCoro::Task<QJsonValue> invokeMethod(int fromWindowId, int targetWindowId, QString method,
                                       QJsonValue arguments) override {
    calls.push_back({fromWindowId, targetWindowId, method, arguments});
    if (!exists(targetWindowId)) throw MultiWindowError("no window " + std::to_string(targetWindowId));
    auto handler = handlers_.find(targetWindowId);
    if (handler == handlers_.end()) co_return QJsonValue(QJsonValue::Undefined);
    WindowMethodCall call{method, arguments, fromWindowId};
    co_return co_await handler->second(call);
  }
  void setMethodHandler(int windowId, WindowMethodHandler handler) override {
    if (handler) {
      handlers_[windowId] = std::move(handler);
    } else {
      handlers_.erase(windowId);
    }
  }
  int addEventListener(int windowId, WindowEventListener listener) override {
    listeners_[nextListener_] = {windowId, std::move(listener)};
    return nextListener_++;
  }
  void removeEventListener(int listenerId) override { listeners_.erase(listenerId); }
  void muteWindowEvents(int windowId) override {
    std::erase_if(listeners_, [windowId](const auto& entry) { return entry.second.first == windowId; });
  }

  std::vector<Call> calls;
  std::vector<Created> created;
  // Runs as each window is made, e.g. to give it a method handler as its UI would.
  std::function<void(int id, const QString& arguments)> onCreate;

 private:
  std::map<int, std::unique_ptr<FakeWindow>> windows_;
  std::map<int, WindowMethodHandler> handlers_;
  std::map<int, std::pair<int, WindowEventListener>> listeners_;
  int nextListener_ = 1;
};

}  // namespace marovane::ui::testing
