// The routines that move whole windows to the front or end the process: bringing a window on
// top, the main window's reaction when no window is shown any more, and its quit when asked from
// outside every window.

#include <QPointer>
#include <QStringList>
#include <chrono>

#include "common/window_context/window_context.h"
#include "common/window_env/window_positions.h"
#include "log/log.h"
#include "models/state_global/state_global.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "utils/multi_window_manager/multi_window_tasks.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::multi_window"); }

// The host may take a moment to end the process; asking again is harmless.
constexpr std::chrono::milliseconds kTerminateRepeat{30};

QString describeSet(const std::set<int>& ids) {
  QStringList parts;
  for (int id : ids) parts << QString::number(id);
  return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

void sendTerminate(WindowContext& context) {
  auto terminating = context.platformChannel().terminate();
  runDetached(std::move(terminating), "terminate");
}

void terminateAgainLater(WindowContext* context, QPointer<QObject> alive) {
  context->clock().later(kTerminateRepeat, [context, alive] {
    if (!alive) return;
    sendTerminate(*context);
    terminateAgainLater(context, alive);
  });
}

// Every sub-window closes (storing its frame), then the main window, and the host ends the
// process.
QCoro::Task<void> closeEveryWindow(WindowContext& context) {
  MarovaneMultiWindowManager& manager = context.multiWindowManager();
  try {
    co_await manager.closeAllSubWindows();
  } catch (const std::exception& error) {
    logger()->error("Failed to close all sub windows: {}", error.what());
  }
  logger()->info("Start closing Marovane...");
  try {
    WindowController& main = context.multiWindowPlugin().controller(0);
    main.setPreventClose(false);
    main.close();
  } catch (const std::exception& error) {
    logger()->error("Failed to close the main window: {}", error.what());
  }
  sendTerminate(context);
  terminateAgainLater(&context, QPointer<QObject>(context.owner()));
}

}  // namespace

QCoro::Task<void> windowOnTop(WindowContext& context, std::optional<int> windowId) {
  logger()->info("Bring window '{}' on top", windowId ? std::to_string(*windowId) : std::string("null"));
  MultiWindowPlugin& plugin = context.multiWindowPlugin();
  MarovaneMultiWindowManager& manager = context.multiWindowManager();
  if (!windowId) {
    WindowController& window = plugin.controller(0);
    if (context.stateGlobal().isMinimized) window.restore();
    window.show();
    window.focus();
    co_await manager.registerActiveWindow(0);
    co_return;
  }
  WindowController& window = plugin.controller(*windowId);
  window.focus();
  window.show();
  auto telling = [](MarovaneMultiWindowManager& manager, WindowRef shown) -> QCoro::Task<void> {
    co_await manager.call<window_methods::Show>(WindowType::Main, shown);
  }(manager, WindowRef{*windowId});
  runDetached(std::move(telling), "show on the main window");
}

QCoro::Task<void> onActiveWindowChanged(WindowContext& context) {
  MarovaneMultiWindowManager& manager = context.multiWindowManager();
  logger()->info("[MultiWindowHandler] active window changed: {}", describeSet(manager.activeWindows()).toStdString());
  if (!manager.activeWindows().empty()) co_return;
  co_await closeEveryWindow(context);
}

QCoro::Task<void> quitAllWindows(WindowContext& context) {
  logger()->info("Asked to quit with the windows {} shown",
                 describeSet(context.multiWindowManager().activeWindows()).toStdString());
  // A shown main window stores its frame as its own close does; a hidden one has none to store.
  if (WindowPositions* positions = context.windowPositions()) {
    try {
      co_await positions->saveWindowPosition(WindowType::Main, std::nullopt, true);
    } catch (const std::exception& error) {
      logger()->warn("Failed to save the main window's position, {}", error.what());
    }
  }
  co_await closeEveryWindow(context);
}

}  // namespace marovane::ui
