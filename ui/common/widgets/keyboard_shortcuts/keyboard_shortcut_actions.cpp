#include "common/widgets/keyboard_shortcuts/keyboard_shortcut_actions.h"

#include <memory>

#include "common/window_context/window_registry.h"

namespace marovane::ui {

namespace {

using Entry = KeyboardShortcutActionEntry;
using Subgroup = KeyboardShortcutActionSubgroup;

Entry entry(const char* id, const char* label) { return {QLatin1String(id), QLatin1String(label)}; }

struct WindowCatalogue {
  KeyboardShortcutActionGroups groups;
};

}  // namespace

KeyboardShortcutActionGroups buildKeyboardShortcutActionGroups(bool audioDisabled) {
  KeyboardShortcutActionGroups groups;
  groups.push_back({QStringLiteral("Monitor"),
                    {entry("switch_display_next", "Switch to next display"),
                     entry("switch_display_prev", "Switch to previous display"),
                     entry("switch_display_all", "All monitors")}});
  groups.push_back({QStringLiteral("Control Actions"),
                    {entry("send_clipboard_keystrokes", "Send clipboard keystrokes"),
                     entry("reset_canvas", "Reset canvas"), entry("send_ctrl_alt_del", "Insert Ctrl + Alt + Del"),
                     entry("restart_remote", "Restart remote device"), entry("insert_lock", "Insert Lock"),
                     entry("toggle_block_input", "Block user input"), entry("switch_sides", "Switch Sides"),
                     entry("refresh", "Refresh"), entry("toggle_recording", "Toggle session recording"),
                     entry("screenshot", "Take screenshot")}});
  KeyboardShortcutActionGroup display{QStringLiteral("Display"), {}};
  display.children.push_back(Subgroup{QStringLiteral("View Mode"),
                                      {entry("view_mode_original", "Scale original"),
                                       entry("view_mode_adaptive", "Scale adaptive"),
                                       entry("view_mode_custom", "Scale custom")}});
  display.children.push_back(Subgroup{QStringLiteral("Image Quality"),
                                      {entry("image_quality_best", "Good image quality"),
                                       entry("image_quality_balanced", "Balanced"),
                                       entry("image_quality_low", "Optimize reaction time")}});
  display.children.push_back(Subgroup{QStringLiteral("Codec"),
                                      {entry("codec_auto", "Auto"), entry("codec_vp8", "VP8"), entry("codec_vp9", "VP9"),
                                       entry("codec_av1", "AV1"), entry("codec_h264", "H264"),
                                       entry("codec_h265", "H265")}});
  display.children.push_back(
      Subgroup{QStringLiteral("Virtual display"), {entry("plug_out_all_virtual_displays", "Plug out all")}});
  for (Entry e : {entry("toggle_show_remote_cursor", "Show remote cursor"),
                  entry("toggle_follow_remote_cursor", "Follow remote cursor"),
                  entry("toggle_follow_remote_window", "Follow remote window focus"),
                  entry("toggle_zoom_cursor", "Zoom cursor"), entry("toggle_quality_monitor", "Show quality monitor")})
    display.children.push_back(e);
  if (!audioDisabled) display.children.push_back(entry("toggle_mute", "Mute"));
  for (Entry e : {entry("toggle_enable_file_copy_paste", "Enable file copy and paste"),
                  entry("toggle_disable_clipboard", "Disable clipboard"),
                  entry("toggle_lock_after_session_end", "Lock after session end"),
                  entry("toggle_true_color", "True color (4:4:4)")})
    display.children.push_back(e);
  display.children.push_back(Subgroup{QStringLiteral("Privacy mode"),
                                      {entry("privacy_mode_1", "privacy_mode_impl_mag_tip"),
                                       entry("privacy_mode_2", "privacy_mode_impl_virtual_display_tip")}});
  groups.push_back(std::move(display));
  KeyboardShortcutActionGroup keyboard{QStringLiteral("Keyboard"), {}};
  keyboard.children.push_back(Subgroup{QStringLiteral("Keyboard mode"),
                                       {entry("keyboard_mode_legacy", "Legacy mode"),
                                        entry("keyboard_mode_map", "Map mode"),
                                        entry("keyboard_mode_translate", "Translate mode")}});
  for (Entry e : {entry("toggle_view_only", "View Mode"), entry("toggle_show_my_cursor", "Show my cursor"),
                  entry("toggle_swap_ctrl_cmd", "Swap control-command key"),
                  entry("toggle_relative_mouse_mode", "Relative mouse mode"),
                  entry("toggle_reverse_mouse_wheel", "Reverse mouse wheel"),
                  entry("toggle_swap_left_right_mouse", "swap-left-right-mouse")})
    keyboard.children.push_back(e);
  groups.push_back(std::move(keyboard));
  KeyboardShortcutActionGroup chat{QStringLiteral("Chat"), {entry("toggle_chat", "Text chat")}};
  if (!audioDisabled) chat.children.push_back(entry("toggle_voice_call", "Voice call"));
  groups.push_back(std::move(chat));
  groups.push_back({QStringLiteral("Other"),
                    {entry("pin_toolbar", "Pin Toolbar"), entry("toggle_fullscreen", "Toggle fullscreen"),
                     entry("toggle_toolbar", "Toggle toolbar"), entry("close_tab", "Close tab"),
                     entry("switch_tab_next", "Switch to next tab"),
                     entry("switch_tab_prev", "Switch to previous tab")}});
  return groups;
}

const KeyboardShortcutActionGroups& kKeyboardShortcutActionGroups(WindowRegistry& registry, bool audioDisabled) {
  if (auto catalogue = registry.find<WindowCatalogue>()) return catalogue->groups;
  auto built = std::make_shared<WindowCatalogue>(WindowCatalogue{buildKeyboardShortcutActionGroups(audioDisabled)});
  return registry.put(std::move(built)).groups;
}

std::vector<KeyboardShortcutActionEntry> allActionEntries(const KeyboardShortcutActionGroups& groups) {
  std::vector<KeyboardShortcutActionEntry> entries;
  for (const auto& group : groups)
    for (const auto& child : group.children) {
      if (const auto* e = std::get_if<Entry>(&child))
        entries.push_back(*e);
      else
        for (const Entry& e2 : std::get<Subgroup>(child).entries) entries.push_back(e2);
    }
  return entries;
}

KeyboardShortcutActionGroups filterKeyboardShortcutActionGroupsForPlatform(
    const KeyboardShortcutActionGroups& groups, const ShortcutPlatformCapabilities& capabilities) {
  auto allowed = [&](const Entry& e) {
    return !capabilities.excludedActionIds.contains(e.actionId) && e.actionId != QLatin1String("reset_canvas");
  };
  KeyboardShortcutActionGroups filtered;
  for (const auto& group : groups) {
    KeyboardShortcutActionGroup kept{group.titleKey, {}};
    for (const auto& child : group.children) {
      if (const auto* e = std::get_if<Entry>(&child)) {
        if (allowed(*e)) kept.children.push_back(*e);
        continue;
      }
      const Subgroup& sub = std::get<Subgroup>(child);
      Subgroup keptSub{sub.titleKey, {}};
      for (const Entry& e : sub.entries)
        if (allowed(e)) keptSub.entries.push_back(e);
      if (!keptSub.entries.empty()) kept.children.push_back(std::move(keptSub));
    }
    if (!kept.children.empty()) filtered.push_back(std::move(kept));
  }
  return filtered;
}

}  // namespace marovane::ui
