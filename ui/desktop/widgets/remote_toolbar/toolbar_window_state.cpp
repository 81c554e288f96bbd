#include "desktop/widgets/remote_toolbar/toolbar_window_state.h"

#include "common/window_context/window_context.h"

namespace marovane::ui {

ToolbarWindowState& toolbarWindowState(WindowContext& context) {
  if (auto found = context.registry().find<ToolbarWindowState>()) return *found;
  return context.registry().put(std::make_shared<ToolbarWindowState>());
}

std::int64_t togglePrivacyModeTime(WindowContext& context) {
  auto& state = toolbarWindowState(context);
  if (!state.privacyModeToggledAtMs) state.privacyModeToggledAtMs = context.clock().nowMs() - 3'600'000;
  return *state.privacyModeToggledAtMs;
}

void setTogglePrivacyModeTime(WindowContext& context) {
  toolbarWindowState(context).privacyModeToggledAtMs = context.clock().nowMs();
}

bool isWaylandKeyboardPromptSuppressedForConnection(WindowContext& context, const QString& sessionId) {
  return toolbarWindowState(context).waylandPromptSuppressed.contains(sessionId);
}

void setWaylandKeyboardPromptSuppressedForConnection(WindowContext& context, const QString& sessionId) {
  toolbarWindowState(context).waylandPromptSuppressed.insert(sessionId);
}

void clearWaylandKeyboardPromptSuppressedForConnection(WindowContext& context, const QString& sessionId) {
  toolbarWindowState(context).waylandPromptSuppressed.erase(sessionId);
}

bool shouldShowWaylandKeyboardPrompt(WindowContext& context, bool allowed, const QString& sessionId, bool waylandPeer) {
  return waylandPeer && !allowed && !isWaylandKeyboardPromptSuppressedForConnection(context, sessionId);
}

}  // namespace marovane::ui
