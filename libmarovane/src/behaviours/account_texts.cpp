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
  };
  const auto found = texts.find(key);
  return found == texts.end() ? nullptr : &found->second;
}

}  // namespace marovane::standin
