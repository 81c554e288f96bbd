#include "behaviours/account_texts.h"

#include <map>

namespace marovane::standin {

const std::string* accountEnglishText(const std::string& key) {
  static const std::map<std::string, std::string> texts{
      {"Continue with {}", "Continue with {}"},
      {"verification_tip", "Enter the code that was sent to the e-mail address of this account."},
      {"api_server_connection_tip",
       "This API server is reached over plain HTTP: passwords and sign-in tokens travel unencrypted."},
      {"api_server_empty_tip",
       "Without an API server, the one derived from the ID server is reached over plain HTTP: passwords and "
       "sign-in tokens travel unencrypted."},
      {"Requesting account auth", "Asking the account server for a sign-in address..."},
      {"Waiting account auth", "Waiting for the sign-in in your browser..."},
      {"Login account auth", "Signed in, finishing..."},
      {"pull_ab_failed_tip", "Failed to refresh the address book"},
      {"push_ab_failed_tip", "Failed to save the address book on the server"},
      {"pull_group_failed_tip", "Failed to refresh the device groups"},
      {"exceed_max_devices", "This address book holds as many devices as it may."},
      {"synced_peer_readded_tip", "A deleted device is still among the recent sessions and will be added back by the sync."},
      {"upgrade_marovane_server_quenby_to_{}_tip", "Please upgrade the account server to version {} or newer."},
      {"logout_tip", "Log out of your account on this computer?"},
      {"ab_web_console_tip", "Open the web console of the account server"},
      {"share_warning_tip", "Everyone this address book is shared with can see and use the password."},
  };
  const auto found = texts.find(key);
  return found == texts.end() ? nullptr : &found->second;
}

}  // namespace marovane::standin
