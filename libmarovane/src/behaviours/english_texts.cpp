#include "behaviours/english_texts.h"

#include <map>

namespace marovane::standin {

namespace {

// Our own words for the keys the pages show.
const std::map<std::string, std::string>& table() {
  static const auto* texts = new std::map<std::string, std::string>{
      // File transfer.
      {"identical_file_tip", "The file on the other side is identical to this one."},
      {"terminal-clipboard-write-tip", "A program in this terminal wants to copy text to your clipboard."},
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
      // The remote window, its toolbar menus, its dialogs and the session's messages. A "{}"
      // stands for the part the caller put in braces.
      {"#{} monitor", "Monitor {}"},
      {"ScrollAuto", "Scroll automatically"},
      {"ScrollEdge", "Scroll at the edges"},
      {"Scrollbar", "Scroll bars"},
      {"display_is_plugged_out_msg", "The display you were viewing was unplugged. The primary display is shown instead."},
      {"dont-show-again-tip", "Don't show this again"},
      {"invalid_http", "The address must start with http:// or https://"},
      {"network_error_tip", "Check your network connection, then try again."},
      {"print-incoming-job-confirm-tip", "The remote device sent a print job. Do you want to print it here?"},
      {"rel-mouse-exit-{}-tip", "Press {} to leave relative mouse mode"},
      {"rel-mouse-lock-failed-tip", "The pointer could not be locked, so relative mouse mode stays off"},
      {"rel-mouse-not-ready-tip", "Relative mouse mode is not ready yet. Try again in a moment."},
      {"rel-mouse-not-supported-peer-tip", "The remote device does not support relative mouse mode"},
      {"rel-mouse-permission-lost-tip", "Relative mouse mode ended because keyboard control was taken away"},
      {"relay_hint_tip", "If a direct connection is not possible, try connecting through a relay server."},
      {"remember-wayland-keyboard-choice-tip", "Remember my choice for this device"},
      {"resolution_custom_tip", "Custom resolution"},
      {"resolution_fit_local_tip", "Fit the local screen"},
      {"resolution_original_tip", "Original resolution"},
      {"save-settings-tip", "Save these settings"},
      {"screenshot-action-tip", "The screenshot is ready. Save it to a file or copy it to the clipboard?"},
      {"screenshot-merged-screen-not-supported-tip",
       "A screenshot of all displays at once is not supported. Show a single display first."},
      {"swap-left-right-mouse", "Swap left and right mouse buttons"},
      {"use-the-default-printer-tip", "Use the default printer"},
      {"use-the-selected-printer-tip", "Use the selected printer"},
      {"wayland-keyboard-input-consent-tip",
       "The remote device runs a Wayland desktop, which may refuse simulated keys until they are allowed there. Send "
       "keyboard input anyway?"},
      {"wayland-keyboard-input-disabled-tip", "Keyboard input is off for this Wayland desktop"},
      {"wayland-keyboard-input-reset-choice-tip", "Ask again about Wayland keyboard input"},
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
