#pragma once

#include <filesystem>

namespace marovane::standin {

// Starts the program at `executable` with no arguments as a process of its own session, its
// standard streams on /dev/null, and does not wait for it: the app the installer hands over to.
// Throws std::runtime_error with the reason when it cannot be started.
void startProgram(const std::filesystem::path& executable);

}  // namespace marovane::standin
