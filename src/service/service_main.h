#pragma once

#include <string>
#include <vector>

namespace marovane::service {

// The daemon after the process is prepared: brand settings, the "--write-plists",
// "--exchange-paths A B" and "--probe-socket PATH" commands, the log, then the IPC server for
// good. May end the process itself in any command's mode.
void service_main(const std::vector<std::string>& args);

// Logs who runs the daemon, starts the updater thread and blocks on the "_service" channel;
// returns only when the server failed.
void start_root_daemon();

// The effective user's name from the user database; "Unknown" when it is not available.
std::string current_username();

}  // namespace marovane::service
