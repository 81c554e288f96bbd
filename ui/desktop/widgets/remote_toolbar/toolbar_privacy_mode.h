#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "desktop/widgets/remote_toolbar/toolbar_menu_records.h"

namespace marovane::ui {

class FFI;

// Whether privacy mode `implKey` may be switched `on` now: off always; on when the peer lets the
// displays switch under it, or when the first display is shown outside a multi-window session.
// A refusal shows "Please switch to Display 1 first".
bool checkDisplayAllowedForPrivacyMode(FFI& ffi, const QString& peerId, const QString& implKey, bool on);

// The privacy-mode check boxes for the peer's privacy-mode state (the key of the active
// implementation, "" when off): one entry, or one per implementation the peer offers. Without the
// permission only the active implementation is offered, and only to switch it off.
std::vector<TToggleMenu> toolbarPrivacyMode(const QString& privacyModeState, const std::shared_ptr<FFI>& ffi,
                                            const QString& peerId);

}  // namespace marovane::ui
