#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>

#include "base/observable_values.h"
#include "base/ui_clock.h"
#include "models/peer_model/peers.h"
#include "models/user_model/account_records.h"

namespace marovane::ui {

class PlatformFFI;
class UserModel;

// What the account server lets the logged-in user reach beyond the address books: the device
// groups, the users and the devices, read page by page, with a cache in the core that the group
// tab shows before the first pull. Devices keep their online flags across pulls. Used on the
// window's UI thread only; the bridge, the clock and the user model outlive it.
class GroupModel : public QObject {
  Q_OBJECT
 public:
  GroupModel(PlatformFFI& ffi, UiClock clock, UserModel& user, QObject* parent = nullptr);
  ~GroupModel() override;

  ObservableFlag groupLoading{false, this};
  ObservableText groupLoadError{QString(), this};
  ObservableFlag isSelectedDeviceGroup{false, this};
  ObservableText selectedAccessibleItemName{QString(), this};
  ObservableText searchAccessibleItemNameText{QString(), this};

  // Sorted by name.
  const QList<DeviceGroupPayload>& deviceGroups() const { return deviceGroups_; }
  // The logged-in user first.
  const QList<UserPayload>& users() const { return users_; }
  const QList<Peer>& peers() const { return peers_; }
  bool initialized() const { return initialized_; }
  // The devices for the group tab, reloaded by "load_group_peers".
  Peers& peersModel() { return *peersModel_; }

  // Reads the three lists; does nothing while the group panel is off, nobody is logged in, a
  // pull runs or the account shows a network error, and without force once it has run.
  QCoro::Task<void> pull(bool force = true);
  QCoro::Task<void> loadCache();
  // Forgets the lists and asks the core to drop its cache, as at a logout.
  QCoro::Task<void> reset();

  void addPeerUpdateListener(const QString& name, std::function<void()> listener);
  void removePeerUpdateListener(const QString& name);
  // The same for the connection page's loader of all peers.
  void addPeerUpdateListener(std::function<void()> listener);
  void removePeerUpdateListener();

 Q_SIGNALS:
  // The device groups, users or devices changed.
  void listsChanged();

 private:
  QCoro::Task<void> pullInner();
  QCoro::Task<bool> getDeviceGroups(QList<DeviceGroupPayload>& groups);
  QCoro::Task<bool> getUsers(QList<UserPayload>& users);
  QCoro::Task<bool> getPeers(QList<Peer>& peers);
  void setFailure(const QString& error);
  void saveCache();
  void callbackPeerUpdate();
  QString accessToken() const;

  PlatformFFI& ffi_;
  UiClock clock_;
  UserModel& user_;
  QList<DeviceGroupPayload> deviceGroups_;
  QList<UserPayload> users_;
  QList<Peer> peers_;
  std::unique_ptr<Peers> peersModel_;
  std::map<QString, std::function<void()>> peerUpdateListeners_;
  bool initialized_ = false;
  bool cacheLoaded_ = false;
  int lastStatus_ = 200;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace marovane::ui
