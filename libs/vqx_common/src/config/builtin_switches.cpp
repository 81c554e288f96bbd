#include "config/builtin_switches.h"

#include <string_view>

#include "config/settings_map.h"

namespace vqx::config {
namespace {

bool builtin_equals(std::string_view key, std::string_view wanted) {
  const auto value = builtin_settings().get(key);
  return value && *value == wanted;
}

}  // namespace

bool is_register_device_disabled() { return builtin_equals("register-device", "N"); }

bool is_change_permanent_password_disabled() { return builtin_equals("disable-change-permanent-password", "Y"); }

bool is_unlock_pin_disabled() { return builtin_equals("disable-unlock-pin", "Y"); }

}  // namespace vqx::config
