#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include "common/window_context/window_teardown.h"

#include "models/ab_model/ab_model.h"
#include "models/group_model/group_model.h"
#include "models/peer_tab_model/peer_tab_model.h"
#include "models/server_model/server_model.h"
#include "models/user_model/user_model.h"

namespace marovane::ui {

class PlatformFFI;
class UiClock;
class WindowContext;

// The window's non-session models that its start-up drives: the local server, the logged-in
// account with its address books and device groups, and the peer tabs.

struct GlobalModels {
  // The models use the window's bridge and clock, which outlive them.
  GlobalModels(PlatformFFI& ffi, const UiClock& clock);
  ServerModel server;
  // Made before the address-book and group models, which ask it who is logged in.
  UserModel user;
  AbModel ab;
  GroupModel group;
  PeerTabModel peerTab;
  // Held by the window's teardown while the models live.
  TeardownHandle booksAsSources;
};

// The window's global models, made with the window's first use of them and owned by it.
GlobalModels& globalModels(WindowContext& context);

}  // namespace marovane::ui
