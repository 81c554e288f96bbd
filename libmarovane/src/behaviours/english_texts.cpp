#include "behaviours/english_texts.h"

#include <map>

namespace marovane::standin {

namespace {

// Our own words for the keys the pages show.
const std::map<std::string, std::string>& table() {
  static const auto* texts = new std::map<std::string, std::string>{
      // File transfer.
      {"identical_file_tip", "The file on the other side is identical to this one."},
      // The home page and its help cards.
      {"desk_tip", "Your desktop can be accessed with this ID and password."},
      {"outgoing_only_desk_tip", "This is a customized edition: you can connect to other devices, but others cannot connect to yours."},
      {"id_input_tip", "Enter an ID, a direct IP address or a domain with a port (<domain>:<port>)."},
      {"connecting_status", "Connecting to the network..."},
      {"not_ready_status", "Not ready. Please check your connection"},
      {"setup_server_tip", "For a faster connection, please set up your own server"},
      {"config_screen", "To access your desktop remotely, grant Marovane the \"Screen Recording\" permission."},
      {"config_acc", "To control your desktop remotely, grant Marovane the \"Accessibility\" permission."},
      {"config_input", "To control your desktop remotely, grant Marovane the \"Input Monitoring\" permission."},
      {"install_daemon_tip", "To start with your computer, install the system service."},
      {"doc_mac_permission", "https://marovane.com/docs/en/client/mac/#enable-permissions"},
      {"new-version-of-{Marovane}-tip", "A new version of Marovane is available"},
      // The set-password dialog.
      {"password-hidden-tip", "A permanent password is set (hidden)."},
      {"preset-password-in-use-tip", "The preset password is in use."},
      {"digit", "digit"},
      {"uppercase", "upper case"},
      {"lowercase", "lower case"},
      {"length>=8", "length>=8"},
      // The settings page.
      {"allow-remote-toolbar-docking-any-edge", "Let the remote toolbar dock on any edge of the window"},
      {"keep-awake-during-outgoing-sessions-label", "Keep this computer awake during outgoing sessions"},
      {"note-at-conn-end-tip", "Ask for a note when a connection ends"},
      {"relay-fallback-delay-tip", "How long a WebRTC connection is tried before the relay takes over."},
      {"port-forward-mux-tip", "Carry every forwarded port to a peer over one connection."},
      {"texture_render_tip", "Draw remote screens as GPU textures. Turn it off when a remote screen flickers or stays black."},
      {"sync-clipboard-between-sessions-tip", "Share the clipboard between your remote sessions, not only with this computer."},
      {"shortcut-passthrough-tip", "While on, your shortcuts are not applied: their keys go to the remote computer."},
      {"clear_Wayland_screen_selection_tip", "Forget the screen chosen for sharing, so that you are asked again."},
      {"confirm_clear_Wayland_screen_selection_tip", "Clear the screen chosen for sharing? You will be asked to choose a screen at the next connection."},
      {"show_monitors_tip", "Show the monitors on the toolbar"},
      {"swap-left-right-mouse", "Swap the left and right mouse buttons"},
      // The keyboard-shortcut settings.
      {"shortcut-page-description", "Key combinations for actions in remote sessions. They apply while shortcuts are on and pass-through is off."},
      {"shortcut-reset-confirm-tip", "Replace every shortcut with the default ones?"},
      {"shortcut-recording-instruction", "Press the key combination to use, with at least one modifier. Escape cancels."},
      {"shortcut-recording-press-keys-tip", "Press keys…"},
      {"shortcut-key-not-supported", "The key {} cannot be part of a shortcut."},
      {"shortcut-must-include-modifiers", "A shortcut needs one of {}."},
      {"shortcut-already-bound-to", "Already used by"},
  };
  return *texts;
}

}  // namespace

const std::string* englishText(const std::string& key) {
  const auto& texts = table();
  const auto it = texts.find(key);
  return it == texts.end() ? nullptr : &it->second;
}

}  // namespace marovane::standin
