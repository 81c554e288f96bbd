#include "behaviours/english_texts.h"

#include <map>

namespace marovane::standin {

namespace {

// Our own words for the keys the pages show.
const std::map<std::string, std::string>& table() {
  static const auto* texts = new std::map<std::string, std::string>{
      // The install page, the update's dialogs and the links of message boxes.
      {"agreement_tip", "By installing, you accept the license agreement."},
      {"install-directory-not-empty-tip",
       "The installation folder is not empty. Files of the same name in it will be replaced."},
      {"Install {} Printer", "Install the {} printer"},
      {"download-new-version-failed-tip",
       "The new version could not be downloaded. Download it from the web site, or try again."},
      {"Downloading {}", "Downloading {}"},
      {"{} Update", "{} update"},
      {"{}-to-update-tip", "The new version of {} is ready. It will be installed now, and the app will start again."},
      {"JumpLink", "Open the link"},
      // File transfer.
      {"identical_file_tip", "The file on the other side is identical to this one."},
      {"terminal-clipboard-write-tip", "A program in this terminal wants to copy text to your clipboard."},
      // The port-forward window's banner.
      {"not_close_tcp_tip", "Keep this window open while you use the tunnels: closing it ends them."},
      // The peer tabs' empty lists.
      {"empty_recent_tip", "No recent sessions yet. The peers you connect to will appear here."},
      {"empty_favorite_tip", "No favorites yet. Add a peer from its card's menu to keep it here."},
      {"empty_lan_tip", "No peers found on your local network yet."},
      {"empty_address_book_tip", "This address book holds no peers yet."},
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
      // The connection-manager window.
      {"accept_and_elevate_btn_tooltip", "Accept the connection and elevate the service's rights for it."},
      {"no_audio_input_device_tip", "No audio input device was found."},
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
      // The Security tab and its dialogs.
      {"enable-2fa-title", "Enable two-factor authentication"},
      {"enable-bot-tip", "A bot sends you the code of every two-factor login."},
      {"enable-trusted-devices-tip", "Devices that passed two-factor authentication may skip it for a while."},
      {"cancel-2fa-confirm-tip", "Turn two-factor authentication off?"},
      {"cancel-bot-confirm-tip", "Remove the bot?"},
      {"whitelist_tip", "Only the IP addresses in the whitelist can reach this computer."},
      {"id_whitelist_tip", "Only the IDs in the whitelist can reach this computer."},
      {"auto_disconnect_option_tip", "Close incoming sessions automatically when the user is inactive"},
      {"keep-awake-during-incoming-sessions-label", "Keep this computer awake during incoming sessions"},
      {"allow-only-conn-window-open-tip", "Accept connections only while the Marovane window is open"},
      {"id_change_tip",
       "Only the characters a-z, A-Z, 0-9, - (dash) and _ (underscore) are allowed. The first character must be a "
       "letter, and the ID has 6 to 16 characters."},
      {"whitelist_sep", "Separate the entries with commas, semicolons, spaces or new lines."},
      {"id_whitelist_wildcard_tip", "An entry that ends with * matches every ID that begins with it."},
      {"id_whitelist_caveat_tip", "Devices whose ID is not listed cannot connect to this computer."},
      {"whitelist_cidr_tip", "An entry may be a network with its prefix length, such as 192.168.1.0/24 or fe80::/64."},
      {"enable-2fa-desc",
       "Scan the QR code with an authenticator app, or type the key below into it, then enter the six-digit code it "
       "shows."},
      {"qr-code-library-missing", "The QR code cannot be drawn: its library could not be loaded."},
      {"password-strength-library-missing", "Strength unknown: its library could not be loaded."},
      {"wrong-2fa-code", "The code is not right. Check the time of the device that shows it, then try again."},
      {"enable-bot-desc", "Enter the token of your bot. It then sends you the code of every two-factor login."},
      {"invalid_bot_token", "The bot token is not valid."},
      // The Network tab and its dialogs.
      {"websocket_tip", "Reach the servers over WebSocket, on networks that let only web traffic through."},
      {"server-oss-not-support-tip", "Your own server may not support this."},
      {"allow-insecure-tls-fallback-tip",
       "Connect even when the server's certificate cannot be verified. Turn it on only for a server you trust."},
      {"disable-udp-tip", "Connect over TCP only, also where UDP would be faster."},
      {"default_proxy_tip", "Without a scheme the address is a SOCKS5 proxy; its usual port is 1080."},
      // The keyboard-shortcut settings.
      {"shortcut-page-description", "Key combinations for actions in remote sessions. They apply while shortcuts are on and pass-through is off."},
      {"shortcut-reset-confirm-tip", "Replace every shortcut with the default ones?"},
      {"shortcut-recording-instruction", "Press the key combination to use, with at least one modifier. Escape cancels."},
      {"shortcut-recording-press-keys-tip", "Press keys…"},
      {"shortcut-key-not-supported", "The key {} cannot be part of a shortcut."},
      {"shortcut-must-include-modifiers", "A shortcut needs one of {}."},
      {"shortcut-already-bound-to", "Already used by"},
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
      // The session's login, elevation and restart prompts.
      {"verify_marovane_password_tip", "Enter the password of the remote device to connect."},
      {"terminal-admin-login-tip", "Enter the user name and password of an administrator account of the remote device."},
      {"enter-2fa-title", "Two-factor authentication"},
      {"still_click_uac_tip", "The remote user still has to confirm the elevation prompt on the remote device."},
      {"elevation_username_tip", "Enter the user name, or domain\\user name"},
      {"wait_accept_uac_tip", "Please wait for the remote user to accept the elevation prompt."},
      {"request_elevation_tip", "You can also ask for elevation if someone is at the remote device."},
      {"remote_restarting_tip", "The remote device is restarting. Please close this window and connect again later."},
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
