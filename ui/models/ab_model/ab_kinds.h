#pragma once

#include <deque>
#include <functional>

#include "models/ab_model/base_ab.h"
#include "utils/http_service/http_types.h"

namespace marovane::ui {

// A book of the per-book API: the account's personal book or one shared with it, read page by
// page from the paths that end in its GUID.
class Ab : public BaseAb {
  Q_OBJECT
 public:
  Ab(AbEnvironment& environment, AbProfile profile, bool personal, QObject* parent = nullptr);

  const AbProfile& sharedProfile() const { return profile_; }
  void setSharedProfile(AbProfile profile) { profile_ = std::move(profile); }
  bool personal() const { return personal_; }

  QString name() const override { return personal_ ? kPersonalAbName : profile_.name; }
  QCoro::Task<bool> pullAbImpl(bool quiet) override;
  // The personal book always; a shared one with the rule read/write or full control.
  bool canWrite() const override;

  QCoro::Task<std::optional<QString>> addPeers(std::vector<AccountJson> peers) override;
  QCoro::Task<void> syncFromRecent(QList<Peer> recents) override;
  QCoro::Task<bool> deletePeers(QStringList ids) override;
  QCoro::Task<bool> changeTagForPeers(QStringList ids, QStringList tags) override;
  QCoro::Task<bool> addTags(QStringList tags, QMap<QString, std::uint32_t> colors) override;
  QCoro::Task<bool> renameTag(QString oldName, QString newName) override;
  QCoro::Task<bool> setTagColor(QString tag, std::uint32_t color) override;
  QCoro::Task<bool> deleteTag(QString tag) override;
  QCoro::Task<bool> changeAlias(QString id, QString alias) override;
  QCoro::Task<bool> changeNote(QString id, QString note) override;
  QCoro::Task<bool> changePersonalHashPassword(QString id, QString hash) override;
  QCoro::Task<bool> changeSharedPassword(QString id, QString password) override;

 private:
  // Sends one edit to `prefix` + the guid: true when the server took it. A refusal shows its
  // text as a red toast; a request that got no answer is logged after `logLine`.
  QCoro::Task<bool> sendEdit(HttpMethod method, QString prefix, AccountJson body, const char* logLine);
  // Brings one book peer up to date from its recent session: whether the server took a change,
  // and whether its hash changed.
  QCoro::Task<void> trySyncOnePeer(Peer& peer, const Peer& recent, bool& changed, bool& hashChanged);
  QCoro::Task<bool> readPeers(bool quiet);
  QCoro::Task<bool> readTags(bool quiet);

  AbProfile profile_;
  bool personal_;
};

// What the legacy book needs of its model besides what every book needs. Each is optional;
// without `loggedIn` the document is never written.
struct LegacyAbHooks {
  // Someone is logged in: without a login the document is not written.
  std::function<bool()> loggedIn;
  // The device-group peers, from which a re-added peer's empty names are filled.
  std::function<QList<Peer>()> groupPeers;
  // A notice that is no error ("Successful").
  std::function<void(const QString& text)> showToast;
  // Reloads the address-book tab's list.
  std::function<void()> refreshTab;
};

// The single book of an account server without the per-book API: one document, read whole with
// one GET and written whole with one POST after every local edit.
//
// Writes run one at a time: a write asked while one runs waits until that one is answered and
// then sends the document as it stands, so that the last edit always reaches the server last,
// whatever order a server would take two overlapping writes in.
class LegacyAb : public BaseAb {
  Q_OBJECT
 public:
  explicit LegacyAb(AbEnvironment& environment, LegacyAbHooks hooks = {}, QObject* parent = nullptr);

  int licensedDevices() const { return licensedDevices_; }

  QString name() const override { return kLegacyAbName; }
  QCoro::Task<bool> pullAbImpl(bool quiet) override;
  bool canWrite() const override { return true; }
  bool isFull() const override { return licensedDevices_ > 0 && peers().size() >= licensedDevices_; }

  // Replaces the book's peers, tags and colours with a decoded document; the peers online now
  // stay online, and a tag without a colour gets the derived one. Throws on a document of the
  // wrong shape.
  void deserialize(const AccountJson& document);
  // The document as it is written: {"tags", "peers", "tag_colors" (itself JSON text)}. Gives
  // every tag without a colour its derived one first.
  AccountJson serialize();
  // Writes the whole document: true when the server took it. A failure sets `pushError` and,
  // when asked, shows it as a red toast; a success shows "Successful" when asked.
  QCoro::Task<bool> pushAb(bool toastIfFail = true, bool toastIfSucc = true);
  bool pushing() const { return pushing_; }

  QCoro::Task<std::optional<QString>> addPeers(std::vector<AccountJson> peers) override;
  QCoro::Task<void> syncFromRecent(QList<Peer> recents) override;
  QCoro::Task<bool> deletePeers(QStringList ids) override;
  QCoro::Task<bool> changeTagForPeers(QStringList ids, QStringList tags) override;
  QCoro::Task<bool> addTags(QStringList tags, QMap<QString, std::uint32_t> colors) override;
  QCoro::Task<bool> renameTag(QString oldName, QString newName) override;
  QCoro::Task<bool> setTagColor(QString tag, std::uint32_t color) override;
  QCoro::Task<bool> deleteTag(QString tag) override;
  QCoro::Task<bool> changeAlias(QString id, QString alias) override;
  QCoro::Task<bool> changePersonalHashPassword(QString id, QString hash) override;

  // Fills the target's hash and names from the source where the source has them; the target
  // keeps its alias unless it has none.
  static void merge(const Peer& source, Peer& target);
  // Fills the peer's empty names from the device-group peer with its ID.
  void mergePeerFromGroup(Peer& peer) const;
  // The two agree in everything a sync from recent sessions can change.
  static bool peerSyncEqual(const Peer& a, const Peer& b);

 private:
  class PushTurn;
  QCoro::Task<bool> sendDocument(bool toastIfFail, bool toastIfSucc);
  // Hands the turn to write to the next waiting push, or frees it.
  void endPushTurn();

  LegacyAbHooks hooks_;
  int licensedDevices_ = 0;
  bool pushing_ = false;
  // Resumes each push that waits for its turn, in the order they asked.
  std::deque<std::function<void()>> waitingPushes_;
};

// The book the model answers with while no book is current: it reaches no server.
class DummyAb : public BaseAb {
  Q_OBJECT
 public:
  using BaseAb::BaseAb;

  QString name() const override { return QStringLiteral("dummpy"); }
  QCoro::Task<bool> pullAbImpl(bool) override { co_return false; }
  QCoro::Task<std::optional<QString>> addPeers(std::vector<AccountJson>) override { co_return QStringLiteral("dummpy"); }
  bool isFull() const override { return false; }
};

}  // namespace marovane::ui
