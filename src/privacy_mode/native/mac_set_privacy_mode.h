#pragma once

#include "privacy_mode/native/native_privacy_mode.h"

// The module's entry point, callable from C and from any thread: turns privacy mode on or off
// for the whole process (see NativePrivacyMode::set_privacy_mode).
extern "C" bool MacSetPrivacyMode(bool on);

namespace marovane::privacy_mode::native {

// The process's privacy mode, made on first use over the X layers, the process's main queue
// and clock, and the system log.
NativePrivacyMode& process_privacy_mode();

}  // namespace marovane::privacy_mode::native
