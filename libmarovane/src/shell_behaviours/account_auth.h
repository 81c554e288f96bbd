#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "shell_behaviours/http_transfer.h"

namespace marovane::standin {

// The core's external sign-in at the account server, as the UI drives it: a start by provider
// asks the server for a code and a sign-in address, and each query of the state while the
// sign-in is pending asks the server again, one request at a time, on a thread of its own. When
// the server answers with a login, the account's token and user are stored here, as the core
// does; the UI gets the login body. A cancel or a new start drops whatever an older one still
// brings.
class AccountAuth {
 public:
  using Transfer = std::function<nlohmann::ordered_json(const HttpTransferRequest&)>;
  struct Environment {
    Transfer transfer = performHttpTransfer;
    std::function<std::string()> apiServer;
    std::function<std::string()> deviceId;
    std::function<void(const std::string& key, const std::string& value)> setLocalOption;
  };

  static AccountAuth& instance();
  explicit AccountAuth(Environment environment);

  void start(const std::string& provider);
  void cancel();
  // The state as JSON text: "state_msg", "failed_msg", "url", "url_launched" and "auth_body";
  // "" while no sign-in was started.
  std::string result();
  // As a restarted core: nothing running.
  void forget();

 private:
  struct State {
    std::uint64_t generation = 0;
    bool active = false;
    std::string stateMessage;
    std::string failedMessage;
    std::string url;
    std::string code;
    nlohmann::ordered_json authBody;
    bool queryRunning = false;
  };

  void startOnThread(std::uint64_t generation, std::string provider);
  void queryOnThread(std::uint64_t generation, std::string code);
  // The server's answer to a POST, or why there is none.
  std::optional<nlohmann::ordered_json> post(const std::string& path, const nlohmann::ordered_json& body,
                                             std::string* failure);

  Environment environment_;
  std::mutex mutex_;  // guards state_
  State state_;
};

// The core's description of this device for a login: {"os", "type", "name"}.
std::string loginDeviceInfo(const std::string& deviceName);

}  // namespace marovane::standin
