#pragma once

#include <array>
#include <string_view>

namespace vqx::config {

// The fixed tables that route a custom-client setting into the maps it belongs to. They carry
// names only; the values come from the custom-client configuration and the brand settings.

// Per-peer session display options.
extern const std::array<std::string_view, 29> display_option_keys;
// Options of this machine's UI, kept in LocalConfig.
extern const std::array<std::string_view, 49> local_option_keys;
// Options of the controlled side and the network, kept in Config2.options.
extern const std::array<std::string_view, 62> settings_option_keys;
// Switches fixed by the build.
extern const std::array<std::string_view, 36> builtin_option_keys;

}  // namespace vqx::config
