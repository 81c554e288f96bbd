#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace marovane::ui {

class WindowContext;

// What the toolbar menus keep for a whole window and never store.
struct ToolbarWindowState {
  // Sessions (id text) whose user consented to keystrokes sent to a Wayland peer.
  std::set<QString> waylandPromptSuppressed;
  // Set by the OS password entry's edit icon: the click also reaches the entry, which skips it.
  bool osPasswordEditLatch = false;
  // Whether soft-keyboard text may go to the peer, by session id text.
  std::map<QString, bool> softKeyboardGate;
  // When a privacy-mode toggle was last sent (ms of the window clock); none: never.
  std::optional<std::int64_t> privacyModeToggledAtMs;
};

ToolbarWindowState& toolbarWindowState(WindowContext& context);

// The time of the last privacy-mode toggle; before any, an hour ago so the first check passes.
std::int64_t togglePrivacyModeTime(WindowContext& context);
void setTogglePrivacyModeTime(WindowContext& context);

bool isWaylandKeyboardPromptSuppressedForConnection(WindowContext& context, const QString& sessionId);
void setWaylandKeyboardPromptSuppressedForConnection(WindowContext& context, const QString& sessionId);
void clearWaylandKeyboardPromptSuppressedForConnection(WindowContext& context, const QString& sessionId);
bool shouldShowWaylandKeyboardPrompt(WindowContext& context, bool allowed, const QString& sessionId, bool waylandPeer);

}  // namespace marovane::ui
