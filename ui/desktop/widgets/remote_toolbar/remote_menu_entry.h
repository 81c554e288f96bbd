#pragma once

#include <functional>
#include <memory>

#include "common/translate/translate.h"
#include "desktop/widgets/menu/menu_entry_base.h"
#include "generated_bridge/session_id.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The session-tab menu's entries that send a key combination to the peer; each closes the menu,
// sends without waiting and then calls `dismiss`.
namespace remote_menu_entry {
std::shared_ptr<MenuEntryBase> insertCtrlAltDel(bridge::MarovaneImpl& bridge, bridge::SessionId sessionId,
                                                const Translator& translate, std::function<void()> dismiss);
std::shared_ptr<MenuEntryBase> insertLock(bridge::MarovaneImpl& bridge, bridge::SessionId sessionId,
                                          const Translator& translate, std::function<void()> dismiss);
}  // namespace remote_menu_entry

}  // namespace marovane::ui
