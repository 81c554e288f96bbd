#pragma once

#include <string_view>

namespace marovane::ui::ui_keys {

// Option keys that only the UI stores, besides the daemon's tables (consts/option_keys.h).
inline constexpr std::string_view kAllowMonitorSwitchMainToolbar = "allow-monitor-switch-main-toolbar";
inline constexpr std::string_view kAllowMonitorSwitchMinToolbar = "allow-monitor-switch-min-toolbar";
inline constexpr std::string_view kKeyboardShortcuts = "keyboard-shortcuts";
inline constexpr std::string_view kPrivacyModeImplKey = "privacy-mode-impl-key";
inline constexpr std::string_view kAllowTerminalClipboardWrite = "allow-terminal-clipboard-write";
inline constexpr std::string_view kAllowMultiEdgeToolbarDock = "allow-multi-edge-toolbar-dock";

}  // namespace marovane::ui::ui_keys
