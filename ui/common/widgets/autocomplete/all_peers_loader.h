#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "base/clock_timer.h"
#include "base/ui_clock.h"
#include "models/peer_model/peer.h"
#include "models/platform_model/global_event_handlers.h"

namespace marovane::ui {

class AccountPeerSources;
class Peers;
class PlatformFFI;

// The merged list of every peer the window knows, for the remote-ID field's suggestions: the
// address books', the device groups', the discovered and the recent peers, each ID once. It loads
// the recent and discovered peers on demand, merges again whenever a source changes, keeps the
// online flags of its copies in step with the online answers, and asks, throttled, which of the
// shown suggestions are online. Used on the window's UI thread only.
class AllPeersLoader {
 public:
  // Hands a change to the page, which applies it and rebuilds.
  using StateSetter = std::function<void(std::function<void()> update)>;
  using QueryOnlines = std::function<QCoro::Task<void>(QStringList ids)>;

  static constexpr const char* kEventTag = "AllPeersLoader";
  static constexpr std::chrono::milliseconds kRequeryAfter{5000};

  // The bridge, the sources and the clock outlive the loader.
  AllPeersLoader(PlatformFFI& ffi, UiClock clock, Peers& recent, Peers& discovered, AccountPeerSources& account);
  ~AllPeersLoader();
  AllPeersLoader(const AllPeersLoader&) = delete;
  AllPeersLoader& operator=(const AllPeersLoader&) = delete;

  // Starts listening to the sources and to the online answers.
  void init(StateSetter stateSetter);
  // Loads the sources once: asks the core for the recent and discovered peers it has none of,
  // and merges what is there now.
  void getAllPeers();
  // Asks, 300 ms after the last call and only for a changed set or after 5 s, which of the
  // first 20 suggested IDs are online.
  void queryOnlines(const QList<Peer>& options);
  // Ends the loader: listeners and the event handler go, a pending query is cancelled, and every
  // later event, merge and answer is ignored.
  void clear();

  const QList<Peer>& allPeers() const { return allPeers_; }
  // The suggestions last handed to queryOnlines, with their online flags kept current.
  const QList<Peer>& shownPeers() const { return shownPeers_; }
  bool loading() const { return loading_; }
  bool loaded() const { return loaded_; }
  bool disposed() const { return disposed_; }
  bool queryPending() const { return queryTimer_.isActive(); }

  QueryOnlines queryOnlinesFn;
  std::chrono::milliseconds queryDelay{300};

 private:
  void mergeAllPeers();
  void updateOnlineState(const GlobalEvent& event);
  void scheduleSetState(std::function<void()> update);
  QCoro::Task<void> runQuery(QStringList ids);

  PlatformFFI& ffi_;
  UiClock clock_;
  Peers& recent_;
  Peers& discovered_;
  AccountPeerSources& account_;
  QList<Peer> allPeers_;
  QList<Peer> shownPeers_;
  bool loading_ = false;
  bool loaded_ = false;
  bool disposed_ = false;
  bool ownsEventHandler_ = false;
  QSet<QString> lastQueryIds_;
  std::int64_t lastQueryTimeMs_ = 0;
  QSet<QString> onlineIds_;
  QSet<QString> offlineIds_;
  ClockTimer queryTimer_;
  StateSetter stateSetter_;
  std::unique_ptr<QObject> listenerContext_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
