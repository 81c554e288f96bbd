#include "desktop/widgets/remote_toolbar/toolbar_state.h"

#include <nlohmann/json.hpp>

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"

namespace marovane::ui {

namespace {
const QString kStateOption = QStringLiteral("remoteMenubarState");
}

ToolbarState::ToolbarState(bridge::MarovaneImpl& bridge, QObject* parent) : QObject(parent), bridge_(bridge) {
  const QString text = bridge::valueOrLog(bridge_.getLocalUiOption(kStateOption), QString());
  if (text.isEmpty()) return;
  try {
    const auto state = nlohmann::json::parse(text.toStdString());
    if (state.is_object() && state.contains("pin") && state["pin"].is_boolean()) pin_ = state["pin"].get<bool>();
  } catch (const std::exception& error) {
    vqx::log::get("App::remote_toolbar")->debug("Failed to decode toolbar state {}", error.what());
  }
}

QCoro::Task<void> ToolbarState::switchPin() {
  pin_ = !pin_;
  Q_EMIT pinChanged(pin_);
  co_await savePin();
}

QCoro::Task<void> ToolbarState::switchHide(bridge::SessionId sessionId) {
  co_await bridge::awaitOrLog(bridge_.sessionToggleOption(sessionId, QStringLiteral("hide-toolbar")),
                              "session_toggle_option");
  hide_ = !hide_;
  Q_EMIT hideChanged(hide_);
}

QCoro::Task<void> ToolbarState::savePin() {
  const std::string text = nlohmann::json{{"pin", pin_}}.dump();
  co_await bridge::awaitOrLog(bridge_.setLocalUiOption(kStateOption, QString::fromStdString(text)),
                              "set_local_ui_option");
}

}  // namespace marovane::ui
