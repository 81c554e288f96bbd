#pragma once

#include <QJsonObject>
#include <QMap>
#include <nlohmann/json.hpp>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include "models/server_model/server_model.h"

namespace marovane::ui {

class PlatformFFI;
class UiClock;
class WindowContext;

// The window's non-session models that its start-up drives: the local server, the cached
// address books and device groups, the logged-in account and the peer tabs. The pages that
// show them build on these; here each model does what a window's start-up relies on.

// A cache of the account's data that the core keeps between runs: loaded once, and only when
// it belongs to the account logged in now (its "access_token" equals the local option).
class AccountCacheModel : public QObject {
  Q_OBJECT
 public:
  enum class Kind { addressBooks, deviceGroups };
  AccountCacheModel(PlatformFFI& ffi, Kind kind, QObject* parent = nullptr);
  // Never fails: a failure is logged ("load ab cache: " or "load group cache: ").
  QCoro::Task<void> loadCache();
  bool cacheLoadStarted() const { return cacheLoadStarted_; }
  // The decoded cache; empty when nothing was loaded.
  const QJsonObject& cache() const { return cache_; }
  // A peer's password hash for the personal address book; the address book's editing builds on
  // this.
  void changePersonalHashPassword(const QString& peerId, const QString& hash) { personalHashes_[peerId] = hash; }
 Q_SIGNALS:
  void changed();

 private:
  PlatformFFI& ffi_;
  Kind kind_;
  bool cacheLoadStarted_ = false;
  QJsonObject cache_;
  QMap<QString, QString> personalHashes_;
};

// The logged-in account.
class UserModel : public QObject {
  Q_OBJECT
 public:
  UserModel(PlatformFFI& ffi, UiClock& clock, QObject* parent = nullptr);
  const QString& userName() const { return userName_; }
  const QString& displayName() const { return displayName_; }
  const QString& avatar() const { return avatar_; }
  const QString& networkError() const { return networkError_; }
  bool isServerError() const { return isServerError_; }
  // Re-reads the current user from the account server when an access token is stored.
  QCoro::Task<void> refreshCurrentUser();
 Q_SIGNALS:
  void changed();

 private:
  void updateLocalUserInfo();
  void applyUser(const QJsonObject& payload);
  void clearUser();
  void fail(const QString& error);

  PlatformFFI& ffi_;
  UiClock& clock_;
  QString userName_;
  QString displayName_;
  QString avatar_;
  QString networkError_;
  bool isServerError_ = false;
  bool refreshing_ = false;
};

// The peer tabs' selection state that the main window's keys drive.
class PeerTabModel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool shiftDown() const { return shiftDown_; }
  bool multiSelection = false;
  // Records whether Shift is held; listeners hear of it only while multi-selection is on.
  void setShiftDown(bool down);
 Q_SIGNALS:
  void changed();

 private:
  bool shiftDown_ = false;
};

struct GlobalModels {
  // The models use the window's bridge and clock, which outlive them.
  GlobalModels(PlatformFFI& ffi, UiClock& clock)
      : server(ffi, clock),
        ab(ffi, AccountCacheModel::Kind::addressBooks),
        group(ffi, AccountCacheModel::Kind::deviceGroups),
        user(ffi, clock) {}
  ServerModel server;
  AccountCacheModel ab;
  AccountCacheModel group;
  UserModel user;
  PeerTabModel peerTab;
};

// The window's global models, made with the window's first use of them and owned by it.
GlobalModels& globalModels(WindowContext& context);

}  // namespace marovane::ui
