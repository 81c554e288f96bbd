#pragma once

#include "common/widgets/address_book/address_book.h"
#include "common/widgets/menu_item_description.h"
#include "common/widgets/shared_routines.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class AbModel;
class WindowContext;

// The tag menu's "Sort tags" switch over "sync-ab-tags": stores the option without waiting and
// sorts the chips at once.
MenuItemSpec sortMenuItem(bridge::MarovaneImpl& core, AbModel& ab, const TranslateText& translate);
// The "Sync with recent sessions" switch over "sync-ab-with-recent-sessions": the next sync
// takes every recent session.
MenuItemSpec syncMenuItem(bridge::MarovaneImpl& core, AbModel& ab, const TranslateText& translate);

// The address-book tab's own parts for the window: the book selector, the add dialogs and the
// two switches.
AddressBookSlots addressBookSlots(WindowContext& context);

}  // namespace marovane::ui
