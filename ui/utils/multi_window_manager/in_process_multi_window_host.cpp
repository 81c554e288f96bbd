#include "utils/multi_window_manager/in_process_multi_window_host.h"

#include <QTimer>
#include <algorithm>
#include <coroutine>
#include <string>

#include "log/log.h"
#include "utils/multi_window_manager/widget_window_controller.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::multi_window"); }

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

MultiWindowError notFound(int windowId) {
  return MultiWindowError("window " + std::to_string(windowId) + " not found");
}

// Resumes the awaiting coroutine on a later turn of the event loop, so a call never runs inside
// its caller's stack.
struct NextTurn {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) const {
    QTimer::singleShot(0, [handle] { handle.resume(); });
  }
  void await_resume() const noexcept {}
};

}  // namespace

struct InProcessMultiWindowHost::Impl {
  struct Window {
    QPointer<QWidget> widget;
    // Compared when the widget reports its destruction, when the QPointer is already cleared.
    QWidget* raw = nullptr;
    // Made by createWindow (deleted by the host); attached widgets belong to their makers.
    bool owned = false;
    std::unique_ptr<WidgetWindowController> controller;
  };
  struct Listener {
    int windowId;
    WindowEventListener listener;
  };

  SubWindowMain run;
  int nextId = 1;
  int nextListenerId = 1;
  std::map<int, Window> windows;
  std::map<int, Listener> listeners;
  // Kept apart from the windows: a window may register its handler before its widget exists.
  std::map<int, WindowMethodHandler> handlers;
  // Controllers of forgotten windows: references handed out stay valid and throw.
  std::vector<std::unique_ptr<WidgetWindowController>> retired;
  // Coroutines that resume after the host is gone check this first.
  std::shared_ptr<int> alive = std::make_shared<int>(0);

  void dispatch(int windowId, WindowEvent event) {
    std::vector<WindowEventListener> targets;
    for (const auto& [id, entry] : listeners) {
      if (entry.windowId == windowId) targets.push_back(entry.listener);
    }
    for (const auto& listener : targets) listener(event);
  }

  void forget(int windowId, QWidget* widget) {
    auto it = windows.find(windowId);
    if (it == windows.end() || it->second.raw != widget) return;
    logger()->debug("window {} is gone", windowId);
    it->second.controller->detach();
    retired.push_back(std::move(it->second.controller));
    windows.erase(it);
    handlers.erase(windowId);
  }
};

InProcessMultiWindowHost::InProcessMultiWindowHost(SubWindowMain runSubWindow, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>()) {
  impl_->run = std::move(runSubWindow);
}

InProcessMultiWindowHost::~InProcessMultiWindowHost() {
  for (auto& [id, window] : impl_->windows) {
    window.controller->detach();
    if (window.widget) {
      QObject::disconnect(window.widget, nullptr, this, nullptr);
      if (window.owned) delete window.widget.data();
    }
  }
}

void InProcessMultiWindowHost::attachMainWindow(QWidget* window) { attachWindow(0, window); }

void InProcessMultiWindowHost::attachWindow(int windowId, QWidget* window) {
  if (window == nullptr) throw MultiWindowError("window " + std::to_string(windowId) + " has no widget");
  if (impl_->windows.count(windowId) != 0) {
    throw MultiWindowError("window " + std::to_string(windowId) + " is already registered");
  }
  impl_->nextId = std::max(impl_->nextId, windowId + 1);
  Impl::Window entry;
  entry.widget = window;
  entry.raw = window;
  Impl* impl = impl_.get();
  entry.controller = std::make_unique<WidgetWindowController>(
      windowId, window, [impl, windowId](WindowEvent event) { impl->dispatch(windowId, event); },
      [impl, windowId, window] {
        // The widget accepted its close: it goes for good, and so does its id.
        window->deleteLater();
        impl->forget(windowId, window);
      });
  impl_->windows.emplace(windowId, std::move(entry));
  connect(window, &QObject::destroyed, this, [impl, windowId, window] { impl->forget(windowId, window); });
}

QWidget* InProcessMultiWindowHost::windowWidget(int windowId) const {
  auto it = impl_->windows.find(windowId);
  return it == impl_->windows.end() ? nullptr : it->second.widget.data();
}

QCoro::Task<int> InProcessMultiWindowHost::createWindow(QString argumentsJson) {
  const int windowId = impl_->nextId;
  auto* widget = new QWidget(nullptr, Qt::Window);
  widget->resize(kDefaultWidth, kDefaultHeight);
  attachWindow(windowId, widget);
  impl_->windows.at(windowId).owned = true;
  logger()->info("created window {}", windowId);
  QPointer<QWidget> guard(widget);
  SubWindowMain run = impl_->run;
  // The window's UI starts once the creator has its id, never inside the creator's stack.
  QTimer::singleShot(0, this, [guard, run, windowId, argumentsJson] {
    if (guard && run) run(windowId, argumentsJson);
  });
  co_return windowId;
}

std::vector<int> InProcessMultiWindowHost::getAllSubWindowIds() const {
  std::vector<int> ids;
  for (const auto& [id, window] : impl_->windows) {
    if (id != 0) ids.push_back(id);
  }
  return ids;
}

WindowController& InProcessMultiWindowHost::controller(int windowId) {
  auto it = impl_->windows.find(windowId);
  if (it == impl_->windows.end() || !it->second.widget) throw notFound(windowId);
  return *it->second.controller;
}

bool InProcessMultiWindowHost::exists(int windowId) const {
  auto it = impl_->windows.find(windowId);
  return it != impl_->windows.end() && it->second.widget;
}

QCoro::Task<QJsonValue> InProcessMultiWindowHost::invokeMethod(int fromWindowId, int targetWindowId, QString method,
                                                               QJsonValue arguments) {
  // The arguments may carry passwords and connection tokens: only the method and ids are logged.
  logger()->debug("window method {} from window {} to window {}", method.toStdString(), fromWindowId,
                  targetWindowId);
  auto findHandler = [this, targetWindowId]() -> WindowMethodHandler {
    auto it = impl_->windows.find(targetWindowId);
    if (it == impl_->windows.end() || !it->second.widget) throw notFound(targetWindowId);
    auto handler = impl_->handlers.find(targetWindowId);
    if (handler == impl_->handlers.end() || !handler->second) {
      throw MultiWindowError("window " + std::to_string(targetWindowId) + " has no method handler");
    }
    return handler->second;
  };
  findHandler();
  std::weak_ptr<int> alive = impl_->alive;
  co_await NextTurn{};
  if (alive.expired()) throw notFound(targetWindowId);
  // Checked again: the target may have gone, or dropped its handler, while the call was queued.
  WindowMethodHandler handler = findHandler();
  WindowMethodCall call{method, arguments, fromWindowId};
  co_return co_await handler(std::move(call));
}

void InProcessMultiWindowHost::setMethodHandler(int windowId, WindowMethodHandler handler) {
  if (handler) {
    impl_->handlers[windowId] = std::move(handler);
  } else {
    impl_->handlers.erase(windowId);
  }
}

int InProcessMultiWindowHost::addEventListener(int windowId, WindowEventListener listener) {
  const int id = impl_->nextListenerId++;
  impl_->listeners.emplace(id, Impl::Listener{windowId, std::move(listener)});
  return id;
}

void InProcessMultiWindowHost::removeEventListener(int listenerId) { impl_->listeners.erase(listenerId); }

void InProcessMultiWindowHost::muteWindowEvents(int windowId) {
  std::erase_if(impl_->listeners, [windowId](const auto& entry) { return entry.second.windowId == windowId; });
}

}  // namespace marovane::ui
