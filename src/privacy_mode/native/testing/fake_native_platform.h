#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "privacy_mode/native/display_gamma.h"
#include "privacy_mode/native/event_tap.h"
#include "privacy_mode/native/system_log.h"

namespace marovane::privacy_mode::native::testing {

// Displays as the test sets them up, each with its current ramps; a display's change is
// reported to the registered callback when the test says so.
class FakeDisplayGamma final : public DisplayGamma {
 public:
  struct Display {
    DisplayId id = 0;
    std::string uuid;
    std::uint32_t capacity = 4;
    bool online = true;
    bool read_fails = false;
    int set_error = 0;
    std::vector<float> red, green, blue;  // the current ramps
  };

  static std::vector<float> identity(std::uint32_t size) {
    std::vector<float> ramp(size);
    for (std::uint32_t i = 0; i < size; ++i) ramp[i] = size == 1 ? 1.0F : static_cast<float>(i) / (size - 1);
    return ramp;
  }
  static Display display(DisplayId id, std::string uuid, std::uint32_t capacity = 4) {
    const auto ramp = identity(capacity);
    return Display{id, std::move(uuid), capacity, true, false, 0, ramp, ramp, ramp};
  }

  std::vector<Display> displays;
  int color_sync_restores = 0;
  int registrations = 0;
  int removals = 0;

  Display& at(DisplayId id) {
    return *std::find_if(displays.begin(), displays.end(), [id](const Display& d) { return d.id == id; });
  }
  bool blacked_out(DisplayId id) {
    const auto& d = at(id);
    if (d.red.empty()) return false;
    return std::all_of(d.red.begin(), d.red.end(), [](float v) { return v == 0.0F; }) &&
           std::all_of(d.green.begin(), d.green.end(), [](float v) { return v == 0.0F; }) &&
           std::all_of(d.blue.begin(), d.blue.end(), [](float v) { return v == 0.0F; });
  }
  bool callback_registered() const { return static_cast<bool>(callback_); }
  // Reports a change the way the system does: once before, once after.
  void report(DisplayId id, std::uint32_t flags) {
    if (!callback_) return;
    auto callback = callback_;
    callback(id, kBeginConfigurationFlag);
    callback(id, flags);
  }

  std::vector<DisplayId> online_displays() override {
    std::vector<DisplayId> ids;
    for (const auto& d : displays) {
      if (d.online) ids.push_back(d.id);
    }
    return ids;
  }
  std::string uuid_text(DisplayId id) override { return at(id).uuid; }
  std::uint32_t gamma_table_capacity(DisplayId id) override { return at(id).capacity; }
  int get_transfer_table(DisplayId id, std::uint32_t capacity, std::vector<float>& red, std::vector<float>& green,
                         std::vector<float>& blue, std::uint32_t& samples) override {
    const auto& d = at(id);
    if (d.read_fails) return 1001;
    red = d.red;
    green = d.green;
    blue = d.blue;
    samples = std::min<std::uint32_t>(capacity, static_cast<std::uint32_t>(d.red.size()));
    red.resize(capacity);
    green.resize(capacity);
    blue.resize(capacity);
    return 0;
  }
  int set_transfer_table(DisplayId id, std::uint32_t samples, const float* red, const float* green,
                         const float* blue) override {
    auto& d = at(id);
    if (d.set_error != 0) return d.set_error;
    d.red.assign(red, red + samples);
    d.green.assign(green, green + samples);
    d.blue.assign(blue, blue + samples);
    return 0;
  }
  void restore_color_sync_settings() override {
    ++color_sync_restores;
    for (auto& d : displays) d.red = d.green = d.blue = identity(d.capacity);
  }
  void register_reconfiguration_callback(ReconfigurationCallback callback) override {
    ++registrations;
    callback_ = std::move(callback);
  }
  void remove_reconfiguration_callback() override {
    ++removals;
    callback_ = nullptr;
  }

 private:
  ReconfigurationCallback callback_;
};

// Records what is done to the tap, and keeps its filter so the test can hand it events.
class FakeEventTap final : public EventTap {
 public:
  bool create_fails = false;
  bool source_fails = false;
  std::vector<std::string> calls;
  std::optional<TapSpec> spec;
  Filter filter;

  bool enabled() const { return enabled_; }
  bool exists() const { return static_cast<bool>(filter); }

  std::optional<Handle> create_tap(const TapSpec& tap_spec, Filter tap_filter) override {
    calls.push_back("create");
    if (create_fails) return std::nullopt;
    spec = tap_spec;
    filter = std::move(tap_filter);
    return 7;
  }
  std::optional<Handle> create_run_loop_source(Handle) override {
    calls.push_back("source");
    if (source_fails) return std::nullopt;
    return 8;
  }
  void add_source_to_main_run_loop(Handle) override { calls.push_back("add"); }
  void remove_source_from_main_run_loop(Handle) override { calls.push_back("remove"); }
  void enable(Handle, bool on) override {
    calls.push_back(on ? "enable" : "disable");
    enabled_ = on;
  }
  void release_source(Handle) override { calls.push_back("release source"); }
  void release_tap(Handle) override {
    calls.push_back("release tap");
    filter = nullptr;
    enabled_ = false;
  }

 private:
  bool enabled_ = false;
};

class RecordingSystemLog final : public SystemLog {
 public:
  std::vector<std::string> lines;
  void log(std::string_view message) override { lines.emplace_back(message); }
};

}  // namespace marovane::privacy_mode::native::testing
