#pragma once

#include <string_view>

namespace marovane::ipc {

// The daemon's own channels: exactly "_service", or any postfix of at least eight bytes that
// begins "_uinput_". They share the "-service" folder, get wider modes so that users can reach
// them, and have every peer checked.
inline bool is_protected_ipc_postfix(std::string_view postfix) {
  return postfix == "_service" || postfix.starts_with("_uinput_");
}

inline constexpr std::string_view kServicePostfix = "_service";

}  // namespace marovane::ipc
