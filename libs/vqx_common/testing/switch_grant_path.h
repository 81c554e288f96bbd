#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The account server's "/api/switch-grant" for the test account server: answers each
// registration as told, checks its signature with the device's public key and keeps each body
// it receives.
namespace vqx::testing {

struct SwitchGrantSettings {
  // accept: {"accepted":true}; reject-time: {"accepted":false,"server_time":1700000000};
  // reject: {"accepted":false}; 503: status 503; not-json: a body that is no JSON.
  std::string mode = "accept";
  // The device's Ed25519 public key; without it signatures are not checked.
  std::optional<std::array<std::uint8_t, 32>> device_key;
  // Each body is written to DIR/01, DIR/02, ... when set.
  std::optional<std::filesystem::path> record_dir;
};

// Takes the path's own command-line arguments: "--switch-grant MODE", "--device-key BASE64"
// and "--record DIR". Returns how many arguments at `argv[at]` it used (0: not one of them, -1:
// one of them with a bad or missing value).
int parse_switch_grant_argument(int argc, char** argv, int at, SwitchGrantSettings& settings);

// The usage text of those arguments.
inline constexpr std::string_view kSwitchGrantUsage =
    "[--switch-grant accept|reject-time|reject|503|not-json] [--device-key BASE64] [--record DIR]";

class SwitchGrantPath {
 public:
  static constexpr std::string_view kPath = "/api/switch-grant";

  struct Answer {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    // What the request's log line adds after its status: " id=ID timestamp=TS" and, with a
    // device key, " signature=valid" or " signature=invalid".
    std::string details;
  };

  explicit SwitchGrantPath(SwitchGrantSettings settings);

  Answer handle(const std::string& body);

 private:
  bool signature_valid(const std::string& id, const std::string& verifier, const std::string& timestamp,
                       const std::string& signature) const;

  SwitchGrantSettings settings_;
  int received_ = 0;
};

}  // namespace vqx::testing
