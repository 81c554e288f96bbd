#include "common/window_env/plugin_window_frame_host.h"

#include "log/log.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

namespace {

// Runs one controller operation; a window that is gone only gets logged.
template <typename Result, typename Op>
Result withController(MultiWindowPlugin& plugin, int windowId, Result fallback, Op op) {
  try {
    return op(plugin.controller(windowId));
  } catch (const MultiWindowError& error) {
    vqx::log::get("App::window_env")->warn("window {} is not available: {}", windowId, error.what());
    return fallback;
  }
}

}  // namespace

std::optional<QRectF> PluginWindowFrameHost::frame() const {
  return withController(plugin_, windowId_, std::optional<QRectF>(),
                        [](WindowController& window) { return window.getFrame(); });
}

void PluginWindowFrameHost::setFrame(const QRectF& frame) {
  withController(plugin_, windowId_, 0, [&frame](WindowController& window) {
    window.setFrame(frame);
    return 0;
  });
}

void PluginWindowFrameHost::setSize(const QSizeF& size) {
  withController(plugin_, windowId_, 0, [&size](WindowController& window) {
    const QPointF topLeft = window.getFrame().value_or(QRectF()).topLeft();
    window.setFrame(QRectF(topLeft, size));
    return 0;
  });
}

void PluginWindowFrameHost::moveTo(const QPointF& topLeft) {
  withController(plugin_, windowId_, 0, [&topLeft](WindowController& window) {
    const auto current = window.getFrame();
    if (current) window.setFrame(QRectF(topLeft, current->size()));
    return 0;
  });
}

void PluginWindowFrameHost::center() {
  withController(plugin_, windowId_, 0, [](WindowController& window) {
    window.center();
    return 0;
  });
}

bool PluginWindowFrameHost::isMaximized() const {
  return withController(plugin_, windowId_, false, [](WindowController& window) { return window.isMaximized(); });
}

void PluginWindowFrameHost::maximize() {
  withController(plugin_, windowId_, 0, [](WindowController& window) {
    window.maximize();
    return 0;
  });
}

std::vector<QRectF> PluginWindowFrameHost::screenVisibleFrames() const {
  return withController(plugin_, windowId_, std::vector<QRectF>(),
                        [](WindowController& window) { return window.screenVisibleFrames(); });
}

}  // namespace marovane::ui
