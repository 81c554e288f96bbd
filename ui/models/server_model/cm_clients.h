#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace marovane::ui {

// One incoming connection as the connection manager shows it; what its chat reads so far.
struct Client {
  int id = 0;
  QString peerId;
  QString name;
  bool disconnected = false;
  int unreadChatMessageCount = 0;
};

// The connection manager's clients and its tabs, one per client keyed by the client's id in
// decimal, of which one is selected.
struct CmClients {
  QList<Client> clients;
  QString selectedTabKey;

  Client* byId(int id) {
    for (Client& client : clients) {
      if (client.id == id) return &client;
    }
    return nullptr;
  }
  const Client* byPeerId(const QString& peerId) const {
    for (const Client& client : clients) {
      if (client.peerId == peerId) return &client;
    }
    return nullptr;
  }
  // Selects the tab of the client.
  void jumpTo(int id) { selectedTabKey = QString::number(id); }
};

}  // namespace marovane::ui
