#include "desktop/widgets/remote_toolbar/toolbar_collapse_state.h"

#include <QPointer>

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {
const QString kCollapseToolbar = QStringLiteral("collapse_toolbar");
}  // namespace

ToolbarCollapseState::ToolbarCollapseState(bridge::MarovaneImpl& bridge, QObject* parent)
    : QObject(parent), bridge_(bridge) {}

QCoro::Task<void> ToolbarCollapseState::init(bridge::SessionId sessionId) {
  if (initialized_ || initializing_) co_return;
  initializing_ = true;
  QPointer<ToolbarCollapseState> self(this);
  auto finish = [&] {
    if (!self) return;
    initializing_ = false;
    initialized_ = true;
    Q_EMIT changed();
  };
  try {
    const auto stored = co_await bridge_.sessionGetToggleOption(sessionId, kCollapseToolbar);
    if (self) collapse_ = stored.value_or(false);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void ToolbarCollapseState::switchCollapse(const bridge::SessionId& sessionId) {
  bridge::runLogged(bridge_.sessionToggleOption(sessionId, kCollapseToolbar), "session_toggle_option");
  collapse_ = !collapse_;
  Q_EMIT changed();
}

void ToolbarCollapseState::setCollapse(bool value) {
  if (collapse_ == value) return;
  collapse_ = value;
  Q_EMIT changed();
}

}  // namespace marovane::ui
