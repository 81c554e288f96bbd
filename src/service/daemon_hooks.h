#pragma once

// Work of the daemon that other modules provide. Until it exists this is the daemon's
// stand-in: the updater thread has nothing to do.
namespace marovane::service {

// The body of the "marovane-auto-update" thread.
void update_scheduler_thread();

}  // namespace marovane::service
