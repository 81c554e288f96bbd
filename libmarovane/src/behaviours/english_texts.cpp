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
