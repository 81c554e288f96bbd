#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "privacy_mode/native/event_tap.h"

namespace vqx::x11 {
class Connection;
}

namespace marovane::privacy_mode::native::x11 {

// Input blocking on the X server of DISPLAY. X hands no client a filter over other clients'
// input, and its events carry no user data; what it can do is switch input devices off. While
// the tap is enabled every slave keyboard and pointer except the server's test devices is
// disabled, so hardware input is dropped while injected input (which comes through the test
// devices) passes; disabling the tap enables them again. The filter is never called here.
class XInputEventTap final : public EventTap {
 public:
  XInputEventTap();
  ~XInputEventTap() override;

  // None without an X server with XInput 2.
  std::optional<Handle> create_tap(const TapSpec& spec, Filter filter) override;
  std::optional<Handle> create_run_loop_source(Handle tap) override { return tap; }
  void add_source_to_main_run_loop(Handle) override {}
  void remove_source_from_main_run_loop(Handle) override {}
  void enable(Handle tap, bool enabled) override;
  void release_source(Handle) override {}
  void release_tap(Handle tap) override;

 private:
  void disable_hardware_devices();
  void enable_disabled_devices();

  std::mutex mutex_;  // guards the members below
  std::unique_ptr<vqx::x11::Connection> connection_;
  std::vector<int> disabled_;  // the devices this tap switched off
};

}  // namespace marovane::privacy_mode::native::x11
