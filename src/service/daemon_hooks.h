#pragma once

#include <optional>
#include <string>

// Work of the daemon that other modules provide. Until they exist these are the daemon's
// stand-ins: no property lists are written and the updater thread has nothing to do.
namespace marovane::service {

// Writes the daemon's and the agent's property lists; the error text on failure.
std::optional<std::string> write_plists();

// The body of the "marovane-auto-update" thread.
void update_scheduler_thread();

}  // namespace marovane::service
