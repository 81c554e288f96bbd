#include "desktop/pages/session_page/session_page_window.h"

#include <QPointer>

#include "common/window_context/window_context.h"
#include "desktop/widgets/remote_toolbar/display_menu.h"
#include "desktop/widgets/remote_toolbar/remote_toolbar.h"
#include "log/log.h"
#include "models/tab_controller/desktop_tab_controller.h"

namespace marovane::ui {

void EnterOrLeaveImageSlot::set(std::uintptr_t key, std::function<void(bool)> callback) {
  key_ = key;
  callback_ = std::move(callback);
}

void EnterOrLeaveImageSlot::clear(std::uintptr_t key) {
  if (key_ != key) return;
  key_.reset();
  callback_ = nullptr;
}

void EnterOrLeaveImageSlot::call(bool entered) const {
  if (!callback_) return;
  try {
    callback_(entered);
  } catch (...) {
    // The toolbar's trouble does not stop the pointer's handling.
  }
}

std::optional<int> listenToPageWindow(WindowContext& context, QObject* page, std::function<void(WindowEvent)> onEvent,
                                      const char* logTag) {
  const std::optional<int> windowId = context.currentWindowId();
  if (!windowId) return std::nullopt;
  QPointer<QObject> alive(page);
  try {
    return context.multiWindowPlugin().addEventListener(*windowId, [alive, onEvent](WindowEvent event) {
      if (alive) onEvent(event);
    });
  } catch (const MultiWindowError& error) {
    vqx::log::get("App::session_page")->warn("{} cannot follow window {}: {}", logTag, *windowId, error.what());
  }
  return std::nullopt;
}

void selectInTabController(WindowContext& context, const QString& peerId) {
  auto* controller = context.services().find<DesktopTabController>();
  if (controller != nullptr && controller->onSelected) controller->onSelected(peerId);
}

RemoteToolbar* makeSessionToolbar(WindowContext& context, QWidget* page, const QString& peerId,
                                  const std::shared_ptr<FFI>& ffi, ToolbarState* toolbarState,
                                  EnterOrLeaveImageSlot& slot) {
  RemoteToolbarInputs inputs;
  inputs.peerId = peerId;
  inputs.ffi = ffi;
  inputs.toolbarState = toolbarState;
  inputs.setOnEnterOrLeaveImage = [&slot](std::uintptr_t key, std::function<void(bool)> listener) {
    slot.set(key, std::move(listener));
  };
  inputs.removeOnEnterOrLeaveImage = [&slot](std::uintptr_t key) { slot.clear(key); };
  inputs.displayMenuFactory = [page = QPointer<QWidget>(page), peerId,
                               weak = std::weak_ptr<FFI>(ffi)](std::function<void(bool)> setFullscreen) -> QWidget* {
    auto session = weak.lock();
    if (!session) return nullptr;
    return displayMenuItem(page, peerId, session, std::move(setFullscreen));
  };
  return new RemoteToolbar(context, std::move(inputs), page);
}

}  // namespace marovane::ui
