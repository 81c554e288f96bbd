#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "privacy_mode/native/display_gamma.h"

namespace vqx::x11 {
class Connection;
}

namespace marovane::privacy_mode::native::x11 {

// The displays of the X server of DISPLAY through RandR: each CRTC that shows an output is a
// display, named by its first output, with the CRTC's gamma ramps as its transfer tables
// (samples from 0 to 1 here, 16-bit on the server, a table of another size interpolated to the
// CRTC's). The colour settings are the identity ramps. CRTC change events report display
// changes, from a thread of the layer's own. The server keeps a ramp only while the connection
// that set it lives, so the layer keeps its connection for its whole life.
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
  // Opens the connection on first use; false without an X server with RandR 1.2.
  bool connected();
  void watch_changes();

  std::mutex mutex_;  // guards the connection
  std::unique_ptr<vqx::x11::Connection> connection_;

  std::mutex callback_mutex_;  // guards the callback and the watcher's start
  ReconfigurationCallback callback_;
  std::thread watcher_;
  int wake_fd_ = -1;  // tells the watcher to end
};

}  // namespace marovane::privacy_mode::native::x11
