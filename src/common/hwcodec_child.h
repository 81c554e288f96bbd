#pragma once

#include "hwcodec/hwcodec_probe.h"

namespace marovane::common {

// The probe child (started with "--check-hwcodec-config"): probes the machine's codecs, hands
// the configuration to the main IPC channel of this user (where the user's server stores it)
// and gives the exit code: 0 once sent, 1 when no channel took it within 1000 ms. It never
// goes on into the daemon's start-up.
int run_hwcodec_check_child(const quarn::hwcodec::HwCodecProbe& probe);

}  // namespace marovane::common
