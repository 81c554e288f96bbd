#pragma once

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

// Starts the core before any window exists.
__attribute__((visibility("default"))) void marovane_core_main(void);
// The application's answer to "open an untitled file" when its icon is clicked again.
__attribute__((visibility("default"))) bool handle_applicationShouldOpenUntitledFile(void);

#ifdef __cplusplus
}
#endif
