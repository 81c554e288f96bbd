#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What privacy mode needs of the system's display services: the online displays, each one's
// UUID and gamma transfer tables, the restore of the colour settings and the news of display
// changes.
namespace marovane::privacy_mode::native {

using DisplayId = std::uint32_t;

// Flags of a display change.
inline constexpr std::uint32_t kBeginConfigurationFlag = 0x1;
inline constexpr std::uint32_t kMovedFlag = 0x2;
inline constexpr std::uint32_t kSetModeFlag = 0x8;
inline constexpr std::uint32_t kAddFlag = 0x10;
inline constexpr std::uint32_t kRemoveFlag = 0x20;

class DisplayGamma {
 public:
  // Called once before (with the begin flag) and once after each change of a display.
  using ReconfigurationCallback = std::function<void(DisplayId display, std::uint32_t flags)>;

  virtual ~DisplayGamma() = default;

  virtual std::vector<DisplayId> online_displays() = 0;
  // The display's UUID as text; empty when it cannot be had.
  virtual std::string uuid_text(DisplayId display) = 0;
  // The number of samples a transfer table of the display takes; 0 when none can be set.
  virtual std::uint32_t gamma_table_capacity(DisplayId display) = 0;
  // Reads up to `capacity` samples per channel into the three tables (resized to `capacity`)
  // and tells how many it read; 0 on success, else the system's error code.
  virtual int get_transfer_table(DisplayId display, std::uint32_t capacity, std::vector<float>& red,
                                 std::vector<float>& green, std::vector<float>& blue, std::uint32_t& samples) = 0;
  // Sets tables of `samples` values from 0 to 1 per channel; 0 on success, else the error code.
  virtual int set_transfer_table(DisplayId display, std::uint32_t samples, const float* red, const float* green,
                                 const float* blue) = 0;
  // Gives every display the transfer tables of its colour settings again.
  virtual void restore_color_sync_settings() = 0;
  virtual void register_reconfiguration_callback(ReconfigurationCallback callback) = 0;
  // After it returns no new change is reported; a report already under way may still arrive.
  virtual void remove_reconfiguration_callback() = 0;
};

}  // namespace marovane::privacy_mode::native
