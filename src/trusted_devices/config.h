#pragma once

#include <map>
#include <string>

namespace marovane::trusted_devices {

using OptionMap = std::map<std::string, std::string>;

// The options as they would be in force with `options` stored: the default settings,
// overwritten by `options`, overwritten by the override settings.
OptionMap effective_options_snapshot(OptionMap options);

}  // namespace marovane::trusted_devices
