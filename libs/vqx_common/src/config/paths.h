#pragma once

#include <filesystem>
#include <string_view>

namespace vqx::config {

// The preference folder (Library/Preferences/<org>.<app> of the home folder, blanks in the
// folder name turned into "-") joined with `sub_path`: an absolute sub-path replaces the
// folder, the empty one gives the folder followed by "/". Empty when there is no home folder.
std::filesystem::path config_dir(std::string_view sub_path);

// The configuration file of the app with this suffix ("" Config, "2" Config2, "_local",
// "_hwcodec"): the app name followed by the suffix and ".toml", in config_dir. Empty when
// there is no home folder.
std::filesystem::path config_file_path(std::string_view suffix);

}  // namespace vqx::config
