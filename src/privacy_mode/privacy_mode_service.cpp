#include "privacy_mode/privacy_mode_service.h"

#include "common/account_server/shared_options.h"
#include "privacy_mode/mac_privacy_mode.h"

namespace marovane::privacy_mode {

const std::string& default_privacy_mode_impl() {
  static const std::string key(kMacPrivacyModeKey);
  return key;
}

PrivacyModeService::PrivacyModeService(std::map<std::string, PrivacyModeCreator> creators, OptionLookup lookup_option)
    : creators_(std::move(creators)), lookup_option_(std::move(lookup_option)) {}

PrivacyModeImplementation* PrivacyModeService::current() {
  if (!slot_made_) {
    slot_made_ = true;
    std::string key = lookup_option_(kPrivacyModeImplOption);
    // The only supported key; anything else means the default.
    if (key != kMacPrivacyModeKey) key = default_privacy_mode_impl();
    std::lock_guard registry(registry_mutex_);
    if (const auto creator = creators_.find(key); creator != creators_.end()) slot_ = creator->second(key);
  }
  return slot_.get();
}

std::optional<vqx::Result<void, std::string>> PrivacyModeService::turn_off_privacy(ConnectionId connection,
                                                                                   std::optional<PrivacyModeState> state) {
  std::lock_guard lock(slot_mutex_);
  PrivacyModeImplementation* instance = current();
  if (instance == nullptr) return std::nullopt;
  return instance->turn_off(connection, std::move(state));
}

void PrivacyModeService::switch_privacy_mode_impl(const std::string& key) {
  std::lock_guard lock(slot_mutex_);
  if (const auto* instance = current(); instance != nullptr && instance->implementation_key() == key) return;
  std::lock_guard registry(registry_mutex_);
  const auto creator = creators_.find(key);
  if (creator == creators_.end()) return;
  auto replacement = creator->second(key);
  slot_.reset();  // discarding the old instance leaves privacy mode
  slot_ = std::move(replacement);
}

PrivacyModeService& privacy_mode_service() {
  // Never destroyed: discarding the instance at exit would reach for the main queue after it ended.
  static auto* service = new PrivacyModeService(
      {{std::string(kMacPrivacyModeKey), [](const std::string& key) { return std::make_unique<MacPrivacyMode>(key); }}},
      [](std::string_view key) { return common::lookup_shared_option(key); });
  return *service;
}

}  // namespace marovane::privacy_mode
