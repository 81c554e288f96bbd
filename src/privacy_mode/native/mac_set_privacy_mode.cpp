#include "privacy_mode/native/mac_set_privacy_mode.h"

#include <cstdlib>

#include "platform/clock.h"
#include "platform/main_queue.h"
#include "privacy_mode/native/system_log.h"
#include "privacy_mode/native/x11/randr_display_gamma.h"
#include "privacy_mode/native/x11/xinput_event_tap.h"

namespace marovane::privacy_mode::native {

NativePrivacyMode& process_privacy_mode() {
  // Kept for the life of the process: queued work and the display watcher refer to them.
  static auto* gamma = new x11::RandrDisplayGamma();
  static auto* tap = new x11::XInputEventTap();
  static auto* system_log = new ProcessSystemLog();
  static auto* privacy_mode = [] {
    auto* made = new NativePrivacyMode({*gamma, *tap, platform::main_queue(), platform::clock(), *system_log});
    // Disabled input devices and black ramps would outlive the process on X: a process that
    // ends normally leaves privacy mode first, while its main queue still runs.
    std::atexit([] { (void)process_privacy_mode().set_privacy_mode(false); });
    return made;
  }();
  return *privacy_mode;
}

}  // namespace marovane::privacy_mode::native

extern "C" bool MacSetPrivacyMode(bool on) { return marovane::privacy_mode::native::process_privacy_mode().set_privacy_mode(on); }
