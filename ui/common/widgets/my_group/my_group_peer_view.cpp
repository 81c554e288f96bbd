#include "common/widgets/my_group/my_group_peer_view.h"

#include "common/widgets/my_group/accessible_items.h"
#include "models/group_model/group_model.h"

namespace marovane::ui {

namespace {

PeersView::Setup filtered(PeersView::Setup setup, GroupModel& group) {
  setup.tab = PeerTabIndex::group;
  setup.card.tab = PeerTabIndex::group;
  setup.matching.filter = [&group](const Peer& peer) {
    return myGroupPeerFilter(peer, group.deviceGroups(), group.users(), group.searchAccessibleItemNameText.value(),
                             {group.selectedAccessibleItemName.value(), group.isSelectedDeviceGroup.value()});
  };
  return setup;
}

}  // namespace

MyGroupPeerView::MyGroupPeerView(Setup setup, GroupModel& group, QWidget* parent)
    : PeersView(filtered(std::move(setup), group), parent) {
  setObjectName(QStringLiteral("myGroupPeerView"));
  connect(&group.searchAccessibleItemNameText, &ObservableText::changed, this, [this] { rebuild(); });
  connect(&group.selectedAccessibleItemName, &ObservableText::changed, this, [this] { rebuild(); });
  connect(&group.isSelectedDeviceGroup, &ObservableFlag::changed, this, [this] { rebuild(); });
  connect(&group, &GroupModel::listsChanged, this, [this] { rebuild(); });
}

}  // namespace marovane::ui
