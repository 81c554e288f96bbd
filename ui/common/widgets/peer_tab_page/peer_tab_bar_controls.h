#pragma once

#include "common/widgets/menu_item_description.h"
#include "common/widgets/peer_tab_page/peer_tab_page.h"

namespace marovane::ui {

class WindowContext;

// The window's controls for the peer tabs' page: the search field, the refresh buttons of the
// address-book and group tabs (turning while their tab loads), the layout and sort menus, the
// device-group tab and the address-book tab's selector, dialogs and switches.
PeerTabPageSlots peerTabPageSlots(WindowContext& context, ShowPopupMenu showMenu);

}  // namespace marovane::ui
