#include "desktop/widgets/remote_toolbar/toolbar_state.h"

#include <QPointer>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"

namespace marovane::ui {

namespace {
const QString kStateOption = QStringLiteral("remoteMenubarState");
const QString kCollapseToolbar = QStringLiteral("collapse_toolbar");
const QString kHideToolbar = QStringLiteral("hide-toolbar");

// {"pin": bool}; a text that is no JSON, or a "pin" that is no boolean, is an error.
bool decodePin(const std::string& text) {
  const auto state = nlohmann::json::parse(text);
  if (state.is_null()) return false;
  if (!state.is_object()) throw std::invalid_argument("not an object: " + text);
  const auto pin = state.find("pin");
  if (pin == state.end()) return false;
  return pin->get<bool>();
}
}  // namespace

ToolbarState::ToolbarState(bridge::MarovaneImpl& bridge, QObject* parent) : QObject(parent), bridge_(bridge) {
  const QString text = bridge::valueOrLog(bridge_.getLocalUiOption(kStateOption), QString());
  if (text.isEmpty()) return;
  try {
    pin_ = decodePin(text.toStdString());
  } catch (const std::exception& error) {
    pin_ = false;
    vqx::log::get("App::remote_toolbar")->debug("Failed to decode toolbar state {}", error.what());
  }
}

QCoro::Task<void> ToolbarState::switchPin() {
  pin_ = !pin_;
  Q_EMIT pinChanged(pin_);
  co_await savePin();
}

QCoro::Task<void> ToolbarState::init(bridge::SessionId sessionId) {
  if (initialized_ || initializing_) co_return;
  initializing_ = true;
  QPointer<ToolbarState> self(this);
  try {
    // Both asked before either is awaited.
    QCoro::Task<std::optional<bool>> collapse = bridge_.sessionGetToggleOption(sessionId, kCollapseToolbar);
    QCoro::Task<std::optional<bool>> hide = bridge_.sessionGetToggleOption(sessionId, kHideToolbar);
    const std::optional<bool> collapsed = co_await std::move(collapse);
    const std::optional<bool> hidden = co_await std::move(hide);
    if (!self) co_return;
    storedCollapse_ = collapsed.value_or(false);
    if (collapse_ != collapsed.value_or(false)) {
      collapse_ = !collapse_;
      Q_EMIT collapseChanged(collapse_);
    }
    if (hide_ != hidden.value_or(false)) {
      hide_ = !hide_;
      Q_EMIT hideChanged(hide_);
    }
  } catch (...) {
    if (self) finishInit();
    throw;
  }
  finishInit();
}

void ToolbarState::finishInit() {
  initializing_ = false;
  initialized_ = true;
  Q_EMIT initializedChanged(true);
}

QCoro::Task<void> ToolbarState::switchHide(bridge::SessionId sessionId) {
  toggleInSession(sessionId, kHideToolbar);
  hide_ = !hide_;
  Q_EMIT hideChanged(hide_);
  co_return;
}

QCoro::Task<void> ToolbarState::switchCollapse(bridge::SessionId sessionId) {
  collapse_ = !collapse_;
  if (storedCollapse_ != collapse_) {
    toggleInSession(sessionId, kCollapseToolbar);
    storedCollapse_ = collapse_;
  }
  Q_EMIT collapseChanged(collapse_);
  co_return;
}

void ToolbarState::setCollapse(bool collapse) {
  if (collapse_ == collapse) return;
  collapse_ = collapse;
  Q_EMIT collapseChanged(collapse_);
}

void ToolbarState::toggleInSession(bridge::SessionId sessionId, const QString& option) {
  bridge::runLogged(bridge_.sessionToggleOption(sessionId, option), "session_toggle_option");
}

QCoro::Task<void> ToolbarState::savePin() {
  const std::string text = nlohmann::json{{"pin", pin_}}.dump();
  co_await bridge::awaitOrLog(bridge_.setLocalUiOption(kStateOption, QString::fromStdString(text)),
                              "set_local_ui_option");
}

}  // namespace marovane::ui
