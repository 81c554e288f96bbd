#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "models/list_model/typed_list_model.h"
#include "models/peer_model/peer.h"
#include "models/peer_model/peer_roles.h"
#include "models/platform_model/global_event_handlers.h"

namespace marovane::ui {

class PlatformFFI;

// What the last change of a peer list was: only online flags, or a new list.
enum class UpdateEvent { online, load };
// "UpdateEvent.online" or "UpdateEvent.load": the form log lines use.
QString toString(UpdateEvent event);

// One peer list of a window (recent sessions, favourites, discovered peers, an account model's
// peers), filled by a named global event and kept in step with the answers to online queries.
// Views show it as an item model: a new list changes, inserts and removes only the rows that
// differ, and an online answer reports the rows whose flag changed.
//
// The list registers its two handlers on the window's event router under its handler name. The
// router keeps the first handler registered under a name, so in one window only the first list
// made under a name hears its events (the window's global container makes its lists first).
// Used on the window's UI thread only.
class Peers : public TypedListModel<Peer> {
  Q_OBJECT
 public:
  using enum PeerRoles::Role;
  // The list an account model holds; none counts as empty.
  using InitialPeers = std::function<std::optional<QList<Peer>>()>;

  // The bridge outlives the list.
  Peers(PlatformFFI& ffi, QString handlerName, InitialPeers initialPeers, QString loadEventName, QObject* parent = nullptr);
  ~Peers() override;

  const QString& handlerName() const { return handlerName_; }
  const QString& loadEventName() const { return loadEventName_; }
  const QList<Peer>& peers() const { return items(); }
  // The IDs that the last load event named under "ids".
  const QStringList& ids() const { return ids_; }
  UpdateEvent lastEvent() const { return lastEvent_; }

  // The load event: the list is replaced (from the event's "peers" text, or from the initial
  // peers when the list has a source); each peer keeps the online flag its ID had.
  void loadPeers(const GlobalEvent& event);
  // "callback_query_onlines": the named peers' flags follow "onlines" and then "offlines".
  void updateOnlineState(const GlobalEvent& event);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  // After each change; `event` is also lastEvent().
  void changed(UpdateEvent event);

 private:
  void replaceWith(QList<Peer> peers);

  PlatformFFI& ffi_;
  QString handlerName_;
  QString loadEventName_;
  InitialPeers initialPeers_;
  QStringList ids_;
  UpdateEvent lastEvent_ = UpdateEvent::load;
  bool ownsLoadHandler_ = false;
  bool ownsOnlineHandler_ = false;
};

}  // namespace marovane::ui
