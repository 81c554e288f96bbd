#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "common/widgets/dialog/address_book_dialogs.h"
#include "common/widgets/peer_card/connect_in_peer_tab.h"
#include "common/widgets/shared_routines.h"
#include "models/peer_model/peer.h"
#include "models/peer_tab_model/peer_tab_index.h"

class QWidget;

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class AbModel;
class UserModel;
class WindowContext;

// What a card's menu reads and changes: the core's peer stores, the window's address books and
// account, the home page's current tab, its dialogs and notices, and the connections it starts.
// Everything it names outlives the menus of its window.
struct PeerCardEnvironment {
  bridge::MarovaneImpl& core;
  AbModel& ab;
  UserModel& user;
  std::function<PeerTabIndex()> currentTab;
  TranslateText translate;
  // The dialogs and toasts; none when the window shows no dialogs.
  std::optional<AddressBookDialogServices> dialogs;
  // Starts a connection to a card's peer as the card's tab does.
  std::function<void(const Peer& peer, PeerTabIndex tab, PeerTabConnectOptions options)> connect;
  // Marks the process so that the next terminal starts as administrator.
  std::function<void()> setEnvTerminalAdmin;
  // A custom-client build stores "N" where an ordinary one stores nothing.
  std::function<bool()> isCustomClient;

  void showToast(const QString& text) const;
  void showErrorToast(const QString& text) const;

  // The window's: its core, models, dialogs and connections, the connections started for the
  // view's window.
  static PeerCardEnvironment of(WindowContext& context, QPointer<QWidget> view);
};

}  // namespace marovane::ui
