#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/widgets/dialog/address_book_dialogs.h"
#include "common/widgets/shared_routines.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class AbModel;
class PeerTabModel;
class UserModel;

// Which of the multi-selection bar's actions the current tab offers (each also needs a
// selection to be shown).
struct SelectionActionsOffered {
  bool deleteSelection = false;
  bool addToFavorites = false;
  bool addToAddressBook = false;
  bool editTags = false;
  bool operator==(const SelectionActionsOffered&) const = default;
};
SelectionActionsOffered selectionActionsOffered(const PeerTabModel& tabs, const AbModel& ab, const UserModel& user);

// What the multi-selection bar's actions change: the tab model's selection, the core's peer
// stores, the window's address books, its dialogs and its notices.
struct SelectionActionsEnvironment {
  PeerTabModel& tabs;
  AbModel& ab;
  bridge::MarovaneImpl& core;
  TranslateText translate;
  std::function<void(const QString& text)> showToast;
  // None when the window shows no dialogs.
  std::optional<AddressBookDialogServices> dialogs;
};

// The deletion the current tab's Delete confirms: the recent sessions and discovered peers one
// by one in selection order, the favourites as one stored list, the address book's peers in one
// request; then the tab's list is loaded again. Leaves multi-selection mode and (but for the
// address book) tells "Successful" once every step ran; a failed step ends it there, the mode
// stays on and nothing is told. True when every step ran.
QCoro::Task<bool> deleteSelection(SelectionActionsEnvironment env);
// Adds the selected IDs that are not favourites yet to the end of the favourites.
QCoro::Task<bool> addSelectionToFav(SelectionActionsEnvironment env);

// The bar's actions as the user starts them: each opens its dialog (the deletion's
// confirmation, the address books to add to, the tags to set) or acts at once.
void confirmDeleteSelection(const SelectionActionsEnvironment& env);
void addSelectionToAb(const SelectionActionsEnvironment& env);
void editSelectionTags(const SelectionActionsEnvironment& env);

}  // namespace marovane::ui
