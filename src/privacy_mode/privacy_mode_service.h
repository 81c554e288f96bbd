#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "privacy_mode/privacy_mode.h"

namespace marovane::privacy_mode {

// Makes a new instance of an implementation, given the key it is made under.
using PrivacyModeCreator = std::function<std::unique_ptr<PrivacyModeImplementation>(const std::string& key)>;

// The implementation the process starts with when the option names none it knows.
const std::string& default_privacy_mode_impl();

// The registry of implementations by key and the one current instance. All calls on the
// instance happen under the slot's lock, so at most one turn-on or turn-off runs at a time.
// Lock order: the slot, then the registry.
class PrivacyModeService {
 public:
  using OptionLookup = std::function<std::string(std::string_view key)>;

  PrivacyModeService(std::map<std::string, PrivacyModeCreator> creators, OptionLookup lookup_option);

  // Nothing when there is no instance, else the instance's turn-off.
  std::optional<vqx::Result<void, std::string>> turn_off_privacy(ConnectionId connection,
                                                                 std::optional<PrivacyModeState> state);
  // Puts a new instance of the implementation registered under the key in place of the
  // current one, which is discarded; nothing changes when that implementation is current or
  // the key is not registered.
  void switch_privacy_mode_impl(const std::string& key);

  // Runs `use` with the current instance (nullptr when there is none) under the slot's lock.
  template <class Use>
  auto with_current(Use&& use) {
    std::lock_guard lock(slot_mutex_);
    return use(current());
  }

 private:
  // The slot, made on its first use from the option; the slot's lock is held.
  PrivacyModeImplementation* current();

  std::mutex registry_mutex_;  // guards creators_
  std::map<std::string, PrivacyModeCreator> creators_;
  OptionLookup lookup_option_;

  std::mutex slot_mutex_;  // guards the slot
  bool slot_made_ = false;
  std::unique_ptr<PrivacyModeImplementation> slot_;
};

// The process's service: one creator, the macOS implementation, and the option read from the
// shared options snapshot. Made on first use and kept for the life of the process.
PrivacyModeService& privacy_mode_service();

}  // namespace marovane::privacy_mode
