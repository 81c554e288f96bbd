#include "common/widgets/peer_tab_page/multi_selection_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "base/accessible_role.h"
#include "common/view_elements/line_icons.h"
#include "common/widgets/peer_tab_page/hover_action.h"
#include "models/peer_tab_model/peer_tab_model.h"

namespace marovane::ui {

namespace {

constexpr int kIconPx = 18;
const QColor kDeleteRed(0xD3, 0x2F, 0x2F);

}  // namespace

MultiSelectionBar::MultiSelectionBar(PeerTabModel& tabs, std::function<SelectionActionsOffered()> offered, Actions actions,
                                     TranslateText translate, QWidget* parent)
    : QWidget(parent), tabs_(tabs), offered_(std::move(offered)), translate_(std::move(translate)) {
  setObjectName(QStringLiteral("multiSelectionBar"));
  auto action = [&](LineIcon icon, std::optional<QColor> colour, const char* tooltip, std::function<void()> onTap) {
    auto* button =
        new HoverAction({.icon = icon, .size = kIconPx, .fixed = colour}, translate_(QString::fromLatin1(tooltip)), this);
    connect(button, &HoverAction::clicked, this, [onTap = std::move(onTap)] {
      if (onTap) onTap();
    });
    return button;
  };
  delete_ = action(LineIcon::deleteBin, kDeleteRed, "Delete", actions.deleteSelection);
  favorites_ = action(LineIcon::star, std::nullopt, "Add to Favorites", actions.addToFavorites);
  addressBook_ = action(LineIcon::addressBook, std::nullopt, "Add to address book", actions.addToAddressBook);
  tags_ = action(LineIcon::tag, std::nullopt, "Edit Tag", actions.editTags);
  selectAll_ = action(LineIcon::selectAll, std::nullopt, "Select All", [this] { tabs_.selectAll(); });
  close_ = action(LineIcon::clear, std::nullopt, "Close", [this] { tabs_.setMultiSelectionMode(false); });
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("selectionCount"));
  // Announced as the bar's state, where a screen reader reads a status.
  setAccessibleRole(count_, QAccessible::StatusBar);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  for (HoverAction* left : {delete_, favorites_, addressBook_, tags_}) row->addWidget(left);
  row->addStretch(1);
  row->addWidget(count_);
  row->addSpacing(6);
  row->addWidget(selectAll_);
  row->addWidget(close_);
  refresh();
}

void MultiSelectionBar::refresh() {
  const qsizetype selected = tabs_.selectedPeers().size();
  const SelectionActionsOffered offered = offered_ ? offered_() : SelectionActionsOffered{};
  const bool any = selected > 0;
  delete_->setVisible(any && offered.deleteSelection);
  favorites_->setVisible(any && offered.addToFavorites);
  addressBook_->setVisible(any && offered.addToAddressBook);
  tags_->setVisible(any && offered.editTags);
  count_->setText(QStringLiteral("%1 %2").arg(selected).arg(translate_(QStringLiteral("Selected"))));
  selectAll_->setVisible(selected < tabs_.currentTabCachedPeers().size());
}

}  // namespace marovane::ui
