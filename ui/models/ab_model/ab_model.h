#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "base/observable_values.h"
#include "base/ui_clock.h"
#include "models/ab_model/ab_kinds.h"
#include "models/peer_model/peers.h"

namespace marovane::ui {

class PlatformFFI;
class UserModel;
struct ListAnswer;

// How far a pull reaches: the list of books and then the current book, or only the current
// book. No value pulls only what has not been pulled yet.
enum class ForcePullAb { listAndCurrent, current };
// "ForcePullAb.current" and so on: the form log lines use.
QString toString(ForcePullAb force);

// What the model shows of itself in its window: a toast with its colour. Absent, nothing shows.
struct AbModelView {
  enum class Tone { info, error };
  std::function<void(const QString& text, Tone tone)> showToast;
};

// The account's address books, one model per window: the books the logged-in user can see (the
// personal one and those shared with it, or the single book of a legacy server), which one is
// current, and the order in which a pull reaches the server: the list of books first, then the
// current book. It keeps the personal and current books in the core's cache between starts and,
// in the main window, adds the peers of recent sessions to the current book. Used on the
// window's UI thread only; the bridge, the clock and the user model outlive it.
class AbModel : public QObject {
  Q_OBJECT
 public:
  AbModel(PlatformFFI& ffi, UiClock clock, UserModel& user, QObject* parent = nullptr);
  ~AbModel() override;

  // The books in the order the server listed them.
  std::vector<std::shared_ptr<BaseAb>> books() const;
  QStringList bookNames() const;
  std::shared_ptr<BaseAb> book(const QString& name) const;
  // The book named by the current name, else the dummy book.
  BaseAb& current() const;

  ObservableText currentName{QString(), this};
  ObservableText listPullError{QString(), this};
  ObservableFlag legacyMode{false, this};
  ObservableFlag sortTags{false, this};
  ObservableFlag filterByIntersection{false, this};
  std::optional<QString> personalGuid() const { return personalGuid_; }
  int maxPeerOneAb() const { return maxPeerOneAb_; }
  bool listInitialized() const { return listInitialized_; }
  bool allInitialized() const { return allInitialized_; }
  bool pulling() const { return pulling_; }
  bool syncAllFromRecent() const { return syncAllFromRecent_; }
  // The current book's peers for the address-book tab, reloaded by "load_address_book_peers".
  Peers& peersModel() { return *peersModel_; }

  void setView(AbModelView view) { view_ = std::move(view); }
  // Starts the 500 ms timer of the sync from recent sessions (the main window's model only).
  void startTimer();

  // The public pull; does nothing while accounts or the address book are off, nobody is logged
  // in, the account shows a network error or a pull runs, and without force once it has run.
  QCoro::Task<void> pullAb(std::optional<ForcePullAb> force = std::nullopt);
  // Selects a book: the named one, else the personal one, else the legacy one, else none.
  QCoro::Task<void> setCurrentName(QString name);
  // Makes the book last chosen in the address-book tab current, when it still exists.
  void trySetCurrentToLast();
  // Forgets the books, the personal book's GUID, legacy mode and the per-book limit of the
  // server, and asks the core to drop its cache, as at a logout.
  QCoro::Task<void> reset();
  // Re-pulls a book quietly after an edit: the named one, else the current one; never the legacy
  // book, whose edits already wrote it whole.
  QCoro::Task<void> pullNonLegacyAfterChange(std::optional<QString> name = std::nullopt);

  QString abPullError() const;
  bool currentAbEmpty() const;
  std::uint32_t getCurrentAbTagColor(const QString& tag) const;
  QStringList addressBooksCanWrite() const;
  QString translatedName(const QString& name) const;
  std::optional<QString> getdefaultSharedPassword() const;
  QList<Peer> allPeers() const;
  // The current book is full (a red toast says so). The dummy and legacy books never are.
  bool isCurrentAbFull(bool warn = true) const;
  // Stores whether to sync from recent sessions; the next tick syncs all recent peers.
  QCoro::Task<void> setShouldAsync(bool on);

  // What the current book holds of a peer: whether it holds it, its note and tags ("" and an
  // empty list for a peer it lacks), the peer itself. `idExistIn` names every book that holds
  // it, in the model's order.
  bool idContainByCurrent(const QString& id) const;
  QStringList idExistIn(const QString& id) const;
  QString getPeerNote(const QString& id) const;
  QStringList getPeerTags(const QString& id) const;
  std::optional<Peer> find(const QString& id) const;
  QStringList addressBookNames() const { return bookNames(); }
  // Clears the tag filter of the current book.
  void unsetSelectedTags();
  // Clears the list's and the current book's pull errors, as closing their banner does.
  void clearPullErrors();

  // The edits; each re-pulls the book where the server keeps it and saves the cache.
  QCoro::Task<bool> deleteTag(QString tag);
  QCoro::Task<bool> setTagColor(QString tag, std::uint32_t color);
  QCoro::Task<bool> renameTag(QString oldName, QString newName);
  QCoro::Task<bool> changeTagForPeers(QStringList ids, QStringList tags);
  QCoro::Task<bool> deletePeers(QStringList ids);
  QCoro::Task<std::optional<QString>> addPeersTo(std::vector<AccountJson> peers, QString bookName);
  QCoro::Task<bool> changePersonalHashPassword(QString id, QString hash);
  // Adds the tags to the current book; "Untagged" is the filter of untagged peers, never a tag.
  QCoro::Task<bool> addTags(QStringList tags);
  QCoro::Task<bool> changeAlias(QString id, QString alias);
  QCoro::Task<bool> changeNote(QString id, QString note);
  // Sets (or with "" removes) a peer's password in a shared book, then re-reads that book
  // quietly; false for a book the model does not hold, without any request.
  QCoro::Task<bool> changeSharedPassword(QString bookName, QString id, QString password);
  // Adds one peer to the current book: the error text, or none when it was added. An ID the
  // book already holds gives "ID already exists in address book NAME" and sends nothing.
  QCoro::Task<std::optional<QString>> addIdToCurrent(QString id, QString alias, QString password, QStringList tags,
                                                     QString note);

  // Listeners called after pulls, cache loads and deletions, by name; without a name, the
  // connection page's loader of all peers.
  void addPeerUpdateListener(const QString& name, std::function<void()> listener);
  void removePeerUpdateListener(const QString& name);
  void addPeerUpdateListener(std::function<void()> listener);
  void removePeerUpdateListener();

  // The cache of the personal and current books, tied to the access token.
  QCoro::Task<void> loadCache();
  void saveCache();
  // One sync of the current book from recent sessions, when the option asks for it.
  QCoro::Task<void> syncFromRecent();

  // A book the model holds under a name (tests put books of their own kinds in), and what the
  // model's books use of it.
  void putBook(const QString& name, std::shared_ptr<BaseAb> book);
  AbEnvironment& environment() { return environment_; }
  // What a legacy book of this model uses of it.
  LegacyAbHooks legacyHooks();
  // The device-group peers, from which the legacy book fills the names of a peer added again.
  void setGroupPeers(std::function<QList<Peer>()> peers) { groupPeers_ = std::move(peers); }

 Q_SIGNALS:
  // The set of books or their order changed.
  void booksChanged();

 private:
  // The list requests of the server.
  QCoro::Task<ListAnswer> postListRequest(QString path);
  QCoro::Task<bool> getPersonalAbGuid(bool quiet);
  QCoro::Task<bool> getAbSettings(bool quiet);
  QCoro::Task<bool> getSharedAbProfiles(std::vector<AbProfile>& profiles, bool quiet);
  void setListPullError(const QString& error, bool quiet, std::optional<int> status = std::nullopt);

  QCoro::Task<void> pullAbInner(std::optional<ForcePullAb> force, bool quiet);
  QCoro::Task<void> pullList(bool quiet);
  void removeBooksExcept(const QStringList& names);
  // The first steps of a reset: no books, no current name, no error, nothing pulled.
  void forgetBooks();
  // The current book, or the dummy one, held for an edit that awaits.
  std::shared_ptr<BaseAb> currentBook() const;
  void refreshTab();
  void callbackPeerUpdate();
  void scheduleReaddCheck(QStringList ids);
  QCoro::Task<void> readdCheck(QStringList ids);
  void tick();
  QCoro::Task<QList<Peer>> getRecentPeers();
  QCoro::Task<void> syncFromRecentWithoutLock();
  std::optional<QString> serializeCache() const;
  void deserializeCache(const AccountJson& cache);
  QString localOption(const char* key) const;
  bool localOptionIsOn(const char* key) const;
  // Re-pulls the current book quietly and saves the cache after an edit of it.
  QCoro::Task<void> afterCurrentEdit();

  PlatformFFI& ffi_;
  UiClock clock_;
  UserModel& user_;
  AbEnvironment environment_;
  AbModelView view_;
  std::function<QList<Peer>()> groupPeers_;
  std::vector<std::pair<QString, std::shared_ptr<BaseAb>>> books_;
  std::shared_ptr<DummyAb> dummy_;
  std::unique_ptr<Peers> peersModel_;
  std::map<QString, std::function<void()>> peerUpdateListeners_;
  std::optional<QString> personalGuid_;
  int maxPeerOneAb_ = 0;
  bool syncAllFromRecent_ = true;
  bool syncLock_ = false;
  int timerCounter_ = 0;
  bool timerStarted_ = false;
  bool cacheLoaded_ = false;
  bool allInitialized_ = false;
  bool listInitialized_ = false;
  bool pulling_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace marovane::ui
