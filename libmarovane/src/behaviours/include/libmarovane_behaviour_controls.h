#pragma once

// Controls of the stand-in's behaviours that only tests use; the real core library has none.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MVTEST_BEHAVIOUR_EXPORT __attribute__((visibility("default")))

// Forgets everything the stand-in read or learned (the configuration records, its own option
// file, the build configuration named by MAROVANE_STANDIN_CONFIG, what the windows reported at
// start-up, its counters), as a restarted process would; the next call reads the files again
// under the current HOME. Waits for queued replies first. The journal and the open streams
// stay (mvtest_reset forgets those).
MVTEST_BEHAVIOUR_EXPORT void mvtest_restart_core(void);

// Sends a global event as the core does: to the windows whose streams its name routes it to.
// Returns how many streams it went to; -1 when the text is not a JSON object.
MVTEST_BEHAVIOUR_EXPORT int32_t mvtest_core_event(const char* event_json);

// With 0 every operation answers the default of its result kind, as the bare stand-in does
// (tests of the bridge itself use this, and then touch no file); with 1 (the state at load) the
// behaviours answer again.
MVTEST_BEHAVIOUR_EXPORT void mvtest_set_behaviours(int32_t on);

#ifdef __cplusplus
}
#endif
