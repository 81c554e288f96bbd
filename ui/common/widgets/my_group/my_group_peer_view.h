#pragma once

#include "common/widgets/peers_view/peers_view.h"

namespace marovane::ui {

class GroupModel;

// The device-group tab's peers: the group model's devices that the left panel's search and
// choice let through (`myGroupPeerFilter`), as the group tab's cards. It follows the search, the
// choice and the lists.
class MyGroupPeerView : public PeersView {
  Q_OBJECT
 public:
  MyGroupPeerView(Setup setup, GroupModel& group, QWidget* parent = nullptr);
};

}  // namespace marovane::ui
