#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace vqx::config {

// A process-wide map of option texts behind a read-write lock. The custom-client loader fills
// the maps at start-up; afterwards they are only read, so readers never wait.
//
// Lock order, wherever two are held: a configuration record's lock (LazyRecord) before any
// map's, and among the maps the forced (override) one before the default one.
class SettingsMap {
 public:
  using Entries = std::map<std::string, std::string, std::less<>>;

  std::optional<std::string> get(std::string_view key) const;
  bool contains(std::string_view key) const;
  void set(std::string key, std::string value);
  void clear();
  Entries snapshot() const;

  // Holds the read lock while `visit` reads the entries; lets a caller hold two maps' locks
  // in the documented order (override before default).
  template <typename Visit>
  decltype(auto) with_entries(Visit&& visit) const {
    std::shared_lock lock(mutex_);
    return visit(static_cast<const Entries&>(entries_));
  }

 private:
  mutable std::shared_mutex mutex_;
  Entries entries_;
};

// The eight process-wide maps, each created empty on first use.
SettingsMap& default_settings();
SettingsMap& override_settings();
SettingsMap& default_display_settings();
SettingsMap& override_display_settings();
SettingsMap& default_local_settings();
SettingsMap& override_local_settings();
SettingsMap& hard_settings();
SettingsMap& builtin_settings();

// The three-layer lookup: `first` (forced values), then `stored`, then `second` (defaults).
// Presence decides, not content: an empty forced value hides the other layers. Holds the
// first map's read lock while it takes the second's.
std::optional<std::string> get_or(const SettingsMap& first,
                                  const std::map<std::string, std::string>& stored,
                                  const SettingsMap& second, std::string_view key);

// Whether `value` belongs in the stored layer: not when the key is forced, nor when it equals
// the key's default byte for byte. Takes each map's lock in turn, never both.
bool option_needs_storing(const SettingsMap& override_map, std::string_view key,
                          const SettingsMap& default_map, std::string_view value);

}  // namespace vqx::config
