#include "privacy_mode/ipc_binding.h"

#include "ipc/channel/dispatcher/ipc_services.h"
#include "privacy_mode/privacy_mode_service.h"

namespace marovane::privacy_mode {

void bind_privacy_mode_services(ipc::IpcServices& services) {
  services.privacy_mode_key = [] {
    return privacy_mode_service().with_current([](const PrivacyModeImplementation* current) {
      return current != nullptr ? std::optional<std::string>(current->implementation_key()) : std::nullopt;
    });
  };
  services.install_privacy_mode_impl = [](const std::string& key) {
    auto& service = privacy_mode_service();
    service.switch_privacy_mode_impl(key);
    return service.with_current([&key](const PrivacyModeImplementation* current) {
      return current != nullptr && current->implementation_key() == key;
    });
  };
  services.turn_off_privacy_mode = [](ConnectionId connection, const PrivacyModeState& state) {
    // The caller drops the outcome of the turn-off itself.
    return privacy_mode_service().turn_off_privacy(connection, state).has_value();
  };
}

}  // namespace marovane::privacy_mode
