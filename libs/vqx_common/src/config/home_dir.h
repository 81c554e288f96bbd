#pragma once

#include <filesystem>
#include <optional>

namespace vqx::config {

// The home folder every configuration, log and preference path starts from: the override
// when one is set, else the environment variable HOME when it is set and not empty, else the
// home directory the user database gives for the real user ID. Empty when none is known.
std::filesystem::path home_dir();

// Points home_dir at another folder for the rest of the process (the daemon keeps root's copy
// under its relocatable root); nullopt goes back to HOME and the user database.
void set_home_dir_override(std::optional<std::filesystem::path> folder);

}  // namespace vqx::config
