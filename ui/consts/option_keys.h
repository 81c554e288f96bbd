#pragma once

#include <QLatin1StringView>
#include <string_view>

#include "config/option_key_names.h"

namespace marovane::ui {

// The option keys the UI shares with the core and the daemon, by name (`keys::kTheme`), and
// their form for the UI's string arguments and comparisons: `optionKey(keys::kTheme)`.
namespace keys = vqx::config::option_keys;

constexpr QLatin1StringView optionKey(std::string_view key) {
  return QLatin1StringView(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace marovane::ui
