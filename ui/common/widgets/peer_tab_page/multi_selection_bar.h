#pragma once

#include <QWidget>
#include <functional>

#include "common/widgets/peer_tab_page/selection_actions.h"

class QLabel;

namespace marovane::ui {

class HoverAction;

// The bar of multi-selection mode: on the left the actions on the selected peers that the tab
// offers (none while nothing is selected), on the right the count, Select All while some shown
// peer is not selected, and Close, which leaves the mode.
class MultiSelectionBar : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void()> deleteSelection;
    std::function<void()> addToFavorites;
    std::function<void()> addToAddressBook;
    std::function<void()> editTags;
  };

  MultiSelectionBar(PeerTabModel& tabs, std::function<SelectionActionsOffered()> offered, Actions actions,
                    TranslateText translate, QWidget* parent = nullptr);

  // Follows the selection and the shown peers.
  void refresh();

  HoverAction* deleteButton() const { return delete_; }
  HoverAction* favoritesButton() const { return favorites_; }
  HoverAction* addressBookButton() const { return addressBook_; }
  HoverAction* tagsButton() const { return tags_; }
  HoverAction* selectAllButton() const { return selectAll_; }
  HoverAction* closeButton() const { return close_; }
  QLabel* countLabel() const { return count_; }

 private:
  PeerTabModel& tabs_;
  std::function<SelectionActionsOffered()> offered_;
  TranslateText translate_;
  HoverAction* delete_;
  HoverAction* favorites_;
  HoverAction* addressBook_;
  HoverAction* tags_;
  QLabel* count_;
  HoverAction* selectAll_;
  HoverAction* close_;
};

}  // namespace marovane::ui
