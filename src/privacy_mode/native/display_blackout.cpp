// The display side of privacy mode: saving, blacking out and restoring gamma tables, following
// display changes while privacy mode is on, and leaving it when a new display cannot be
// blacked out.
#include <algorithm>

#include <fmt/format.h>

#include "platform/clock.h"
#include "platform/main_queue.h"
#include "privacy_mode/native/native_privacy_mode.h"

namespace marovane::privacy_mode::native {
namespace {

// The UUID text reads into a buffer of this many bytes, its terminating zero included.
constexpr std::size_t kUuidBufferBytes = 128;

}  // namespace

std::string NativePrivacyMode::display_uuid(DisplayId display) {
  std::string uuid = platform_.gamma.uuid_text(display);
  if (uuid.size() + 1 > kUuidBufferBytes) return {};
  return uuid;
}

NativePrivacyMode::Saved NativePrivacyMode::save_gamma_table(DisplayId display, const std::string& uuid) {
  const std::uint32_t capacity = platform_.gamma.gamma_table_capacity(display);
  if (capacity == 0) return Saved::ZeroCapacity;
  std::vector<float> red, green, blue;
  std::uint32_t samples = 0;
  if (platform_.gamma.get_transfer_table(display, capacity, red, green, blue, samples) != 0) return Saved::ReadFailed;
  samples = std::min({samples, capacity, static_cast<std::uint32_t>(red.size()), static_cast<std::uint32_t>(green.size()),
                      static_cast<std::uint32_t>(blue.size())});
  std::vector<float> table;
  table.reserve(3 * samples);
  for (const auto* channel : {&red, &green, &blue}) table.insert(table.end(), channel->begin(), channel->begin() + samples);
  saved_gamma_tables_[uuid] = std::move(table);
  return Saved::Yes;
}

bool NativePrivacyMode::apply_blackout_to_display(DisplayId display) {
  const std::uint32_t capacity = platform_.gamma.gamma_table_capacity(display);
  if (capacity == 0) {
    log(fmt::format("ApplyBlackoutToDisplay: Display {} has zero gamma table capacity, blackout not supported", display));
    return false;
  }
  const std::vector<float> zeros(capacity, 0.0F);
  const int error = platform_.gamma.set_transfer_table(display, capacity, zeros.data(), zeros.data(), zeros.data());
  if (error != 0) log(fmt::format("ApplyBlackoutToDisplay: Failed to set gamma for display {} (error {})", display, error));
  return error == 0;
}

bool NativePrivacyMode::restore_all_gamma_tables() {
  std::map<std::string, DisplayId> online;
  for (const DisplayId display : platform_.gamma.online_displays()) {
    const std::string uuid = display_uuid(display);
    if (!uuid.empty()) online.emplace(uuid, display);
  }
  bool ok = true;
  for (const auto& [uuid, table] : saved_gamma_tables_) {
    const auto found = online.find(uuid);
    if (found == online.end()) {
      log(fmt::format("Display with UUID {} no longer online, skipping gamma restore", uuid));
      continue;
    }
    const std::size_t samples = table.size() / 3;
    if (samples == 0) continue;
    const int error = platform_.gamma.set_transfer_table(found->second, static_cast<std::uint32_t>(samples), table.data(),
                                                         table.data() + samples, table.data() + 2 * samples);
    if (error != 0) {
      log(fmt::format("Failed to restore gamma for display (ID: {}, UUID: {}, error: {})", found->second, uuid, error));
      ok = false;
    }
  }
  return ok;
}

void NativePrivacyMode::on_display_reconfigured(DisplayId display, std::uint32_t flags) {
  if ((flags & kBeginConfigurationFlag) != 0) return;
  std::lock_guard lock(mutex_);
  if (!is_active_) return;
  if ((flags & kAddFlag) != 0) {
    log(fmt::format("Display {} added during privacy mode, applying blackout", display));
    const std::string uuid = display_uuid(display);
    if (uuid.empty()) {
      log(fmt::format("Failed to get UUID for newly added display {}, exiting privacy mode", display));
      request_privacy_mode_shutdown("Failed to get UUID for newly added display");
      return;
    }
    if (!saved_gamma_tables_.contains(uuid)) {
      switch (save_gamma_table(display, uuid)) {
        case Saved::Yes: break;
        case Saved::ZeroCapacity:
          log(fmt::format("DisplayReconfigurationCallback: Display {} (UUID: {}) has zero gamma table capacity, exiting "
                          "privacy mode",
                          display, uuid));
          request_privacy_mode_shutdown("Newly added display has zero gamma table capacity");
          return;
        case Saved::ReadFailed:
          log(fmt::format("DisplayReconfigurationCallback: Failed to get gamma table for display {} (UUID: {}), "
                          "exiting privacy mode",
                          display, uuid));
          request_privacy_mode_shutdown("Failed to get gamma table for newly added display");
          return;
      }
    }
    if (apply_blackout_to_display(display)) {
      start_blackout_monitor("after new display added");
    } else {
      log(fmt::format("DisplayReconfigurationCallback: Failed to blackout display {} (UUID: {}), exiting privacy mode",
                      display, uuid));
      request_privacy_mode_shutdown("Failed to blackout newly added display");
    }
  } else if ((flags & kRemoveFlag) != 0) {
    // The display's saved table stays: it is skipped at restore while the display is away.
    log(fmt::format("Display {} removed during privacy mode", display));
    start_blackout_monitor("after display removal");
  } else if ((flags & kSetModeFlag) != 0) {
    // The monitor blacks the display out again once it sees the system restore its gamma.
    log(fmt::format("Display {} mode changed during privacy mode, reapplying blackout", display));
    start_blackout_monitor("after display mode change");
  }
}

std::uint64_t NativePrivacyMode::now_ms() const {
  const auto since_epoch = platform_.clock.now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

void NativePrivacyMode::start_blackout_monitor(std::string_view reason) {
  monitor_start_ms_ = now_ms();
  log(fmt::format("Starting blackout monitor: {}", reason));
  // A start while the monitor runs only moves the end of its period.
  if (monitor_running_) return;
  monitor_running_ = true;
  platform_.queue.after(kMonitorInterval, [this] { blackout_monitor_tick(); });
}

void NativePrivacyMode::blackout_monitor_tick() {
  std::lock_guard lock(mutex_);
  if (!is_active_) {
    monitor_running_ = false;
    return;
  }
  const std::uint64_t now = now_ms();
  for (const DisplayId display : platform_.gamma.online_displays()) {
    const std::uint32_t capacity = platform_.gamma.gamma_table_capacity(display);
    if (capacity == 0) continue;
    std::vector<float> red, green, blue;
    std::uint32_t samples = 0;
    if (platform_.gamma.get_transfer_table(display, capacity, red, green, blue, samples) != 0) continue;
    bool restored = false;
    for (const auto* channel : {&red, &green, &blue}) {
      const auto end = channel->begin() + std::min<std::size_t>(samples, channel->size());
      restored = restored || std::any_of(channel->begin(), end, [](float v) { return v > kRestoredGammaThreshold; });
    }
    if (restored) {
      log("Gamma was restored by system, reapplying blackout");
      for (const DisplayId each : platform_.gamma.online_displays()) apply_blackout_to_display(each);
      break;
    }
  }
  if (now < monitor_start_ms_ + kMonitorPeriodMs) {
    platform_.queue.after(kMonitorInterval, [this] { blackout_monitor_tick(); });
  } else {
    log("Blackout monitoring period ended");
    monitor_running_ = false;
  }
}

void NativePrivacyMode::request_privacy_mode_shutdown(std::string_view reason) {
  if (shutdown_requested_) return;
  shutdown_requested_ = true;
  log(fmt::format("Privacy mode shutdown requested: {}", reason));
  platform_.queue.async([this] { execute_deferred_shutdown(); });
}

void NativePrivacyMode::execute_deferred_shutdown() {
  std::lock_guard lock(mutex_);
  if (shutdown_requested_ && is_active_) {
    log("Executing deferred privacy mode shutdown");
    platform_.gamma.remove_reconfiguration_callback();
    teardown_event_tap();
    restore_all_gamma_tables();
    platform_.gamma.restore_color_sync_settings();
    leave_active_state();
  }
  shutdown_requested_ = false;
}

}  // namespace marovane::privacy_mode::native
