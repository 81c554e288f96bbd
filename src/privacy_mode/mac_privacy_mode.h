#pragma once

#include <functional>

#include "privacy_mode/privacy_mode.h"

namespace marovane::privacy_mode {

// Privacy mode through the native blackout and input-blocking module. The module's switch is
// injected for tests; the process's own is MacSetPrivacyMode.
class MacPrivacyMode final : public PrivacyModeImplementation {
 public:
  using NativeSwitch = std::function<bool(bool on)>;

  explicit MacPrivacyMode(std::string key);
  MacPrivacyMode(std::string key, NativeSwitch set_native);
  ~MacPrivacyMode() override;

  bool is_asynchronous() const override { return false; }
  std::int32_t native_state() const override { return 0; }
  void reset() override;
  vqx::Result<bool, std::string> turn_on(ConnectionId connection) override;
  vqx::Result<void, std::string> turn_off(ConnectionId connection, std::optional<PrivacyModeState> state) override;
  ConnectionId owner_connection() const override { return owner_; }
  const std::string& implementation_key() const override { return key_; }
  vqx::Result<bool, std::string> check_turn_on(ConnectionId connection) const override;
  vqx::Result<void, std::string> check_turn_off(ConnectionId connection) const override;

 private:
  std::string key_;
  ConnectionId owner_ = 0;
  NativeSwitch set_native_;
};

}  // namespace marovane::privacy_mode
