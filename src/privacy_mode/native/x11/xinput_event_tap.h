#pragma once

#include <memory>
#include <mutex>
#include <set>

#include "privacy_mode/native/event_tap.h"

namespace vqx::x11 {
class Connection;
class EventWatcher;
}  // namespace vqx::x11

namespace marovane::privacy_mode::native::x11 {

// Input blocking on the X server of DISPLAY. X hands no client a filter over other clients'
// input, and its events carry no user data; what it can do is switch input devices off. While
// the tap is enabled every slave keyboard and pointer, floating ones included, except the
// server's test devices is disabled, so hardware input is dropped while injected input (which
// comes through the test devices) passes. The device hierarchy is watched meanwhile: a device
// that is added, enabled again or attached while the tap is enabled is disabled too.
// Disabling the tap enables every device it disabled. The filter is never called here.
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
  void start_blocking();
  void stop_blocking();
  // With mutex_ held.
  void disable_hardware_devices();
  void enable_disabled_devices();
  // From the watcher's thread: a device changed; `removed` is one that went away.
  void on_hierarchy_changed(bool needs_sweep, const std::set<int>& removed);

  std::mutex mutex_;  // guards the members below, but for the watcher
  std::unique_ptr<vqx::x11::Connection> connection_;
  bool blocking_ = false;
  std::set<int> disabled_;  // the devices this tap switched off

  // Made and destroyed on the main queue only, and never while mutex_ is held: its thread takes
  // the mutex.
  std::unique_ptr<vqx::x11::EventWatcher> watcher_;
};

}  // namespace marovane::privacy_mode::native::x11
