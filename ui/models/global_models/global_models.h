#pragma once

#include <QJsonObject>
#include <QMap>
#include <nlohmann/json.hpp>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include "models/server_model/server_model.h"
#include "models/user_model/user_model.h"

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
  // Forgets the loaded cache, as at a logout.
  void reset();
 Q_SIGNALS:
  void changed();

 private:
  PlatformFFI& ffi_;
  Kind kind_;
  bool cacheLoadStarted_ = false;
  QJsonObject cache_;
  QMap<QString, QString> personalHashes_;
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
  GlobalModels(PlatformFFI& ffi, UiClock& clock);
  ServerModel server;
  AccountCacheModel ab;
  AccountCacheModel group;
  UserModel user;
  PeerTabModel peerTab;
};

// The window's global models, made with the window's first use of them and owned by it.
GlobalModels& globalModels(WindowContext& context);

}  // namespace marovane::ui
