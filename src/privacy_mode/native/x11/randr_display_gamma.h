#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "privacy_mode/native/display_gamma.h"

namespace vqx::x11 {
class Connection;
class EventWatcher;
}  // namespace vqx::x11

namespace marovane::privacy_mode::native::x11 {

// The displays of the X server of DISPLAY through RandR: each CRTC that shows an output is a
// display, named by its first output, with the CRTC's gamma ramps as its transfer tables
// (samples from 0 to 1 here, 16-bit on the server, a table of another size interpolated to the
// CRTC's). X has no colour settings to go back to apart from the ramps themselves: the layer
// keeps each output's ramp as it was before the layer first changed it after a callback was
// registered (privacy mode turning on), and restoring the colour settings puts those ramps
// back. CRTC change events report display changes, from a thread of the layer's own. The
// server keeps a ramp only while the connection that set it lives, so the layer keeps its
// connection for its whole life; once the server has gone, no display is online until one
// answers again.
class RandrDisplayGamma final : public DisplayGamma {
 public:
  RandrDisplayGamma();
  ~RandrDisplayGamma() override;

  std::vector<DisplayId> online_displays() override;
  std::string uuid_text(DisplayId display) override;
  std::uint32_t gamma_table_capacity(DisplayId display) override;
  int get_transfer_table(DisplayId display, std::uint32_t capacity, std::vector<float>& red, std::vector<float>& green,
                         std::vector<float>& blue, std::uint32_t& samples) override;
  int set_transfer_table(DisplayId display, std::uint32_t samples, const float* red, const float* green,
                         const float* blue) override;
  void restore_color_sync_settings() override;
  void register_reconfiguration_callback(ReconfigurationCallback callback) override;
  void remove_reconfiguration_callback() override;

 private:
  struct Ramp {
    std::vector<unsigned short> red, green, blue;
  };

  // Opens the connection on first use; false without an X server with RandR 1.2.
  bool connected();
  // With the connection open and mutex_ held: the output's ramp before this layer's first
  // change of it, unless it is kept already.
  void keep_ramp(DisplayId display, const std::string& output);
  std::string output_name(DisplayId display);
  void report_change(DisplayId display, std::uint32_t flags);

  std::mutex mutex_;  // guards the connection and the kept ramps
  std::unique_ptr<vqx::x11::Connection> connection_;
  std::map<std::string, Ramp> kept_ramps_;  // by output name

  std::mutex callback_mutex_;  // guards the callback and the watcher's start
  ReconfigurationCallback callback_;
  std::unique_ptr<vqx::x11::EventWatcher> watcher_;
};

}  // namespace marovane::privacy_mode::native::x11
