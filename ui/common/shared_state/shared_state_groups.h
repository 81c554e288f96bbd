#pragma once

#include <QString>

#include "common/window_context/window_registry.h"

namespace marovane::ui {

// What a remote-desktop or camera page creates for its peer when it opens: every per-peer state
// but the connection type (the tab pages own that one) at its initial value. States that exist
// are reset; a privacy-mode key already known is kept.
void initSharedStates(WindowRegistry& registry, const QString& peerId);

// What such a page removes when it goes. Runs every step even when some states are missing.
void removeSharedStates(WindowRegistry& registry, const QString& peerId);

}  // namespace marovane::ui
