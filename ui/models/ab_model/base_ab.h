#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/observable_values.h"
#include "base/ui_clock.h"
#include "models/peer_model/peer.h"
#include "models/user_model/account_records.h"

namespace marovane::ui {

class PlatformFFI;

// The names under which the model keeps its personal books.
inline const QString kPersonalAbName = QStringLiteral("My address book");
inline const QString kLegacyAbName = QStringLiteral("Legacy address book");

// What a book needs of its window and its model. Owned by the model, which outlives its books'
// requests on the window's loop.
struct AbEnvironment {
  PlatformFFI& ffi;
  UiClock clock;
  std::function<QString(const QString&)> translate;
  // The account server refused the token: log out and forget the books and groups.
  std::function<void()> logOutRefused;
  // The per-book peer limit of the server; 0 when none is known.
  std::function<int()> maxPeerOneAb;
  // Shows the server's refusal of an edit as a red toast.
  std::function<void(const QString& text)> showErrorToast;
  // The name of the model's current book.
  std::function<QString()> currentName;
  // Saves the model's books in the cache.
  std::function<void()> saveCache;
};

// One address book the account can see: its peers and tags as last read from the server, the
// tag filter of the address-book tab and the state of its requests. The kinds differ in where
// the book lives on the server. Used on the window's UI thread only.
class BaseAb : public QObject {
  Q_OBJECT
 public:
  explicit BaseAb(AbEnvironment& environment, QObject* parent = nullptr);

  const QList<Peer>& peers() const { return peers_; }
  const QStringList& tags() const { return tags_; }
  // Tag name to 32-bit ARGB colour.
  const QMap<QString, std::uint32_t>& tagColors() const { return tagColors_; }
  const QStringList& selectedTags() const { return selectedTags_; }
  void setPeers(QList<Peer> peers);
  void setTags(QStringList tags, QMap<QString, std::uint32_t> colors);
  void setSelectedTags(QStringList tags);

  ObservableText pullError{QString(), this};
  ObservableText pushError{QString(), this};
  ObservableFlag loading{false, this};
  // The last pull succeeded.
  bool initialized = false;
  bool pulling() const { return pulling_; }

  virtual QString name() const = 0;
  // Reads the book from the server: true on success. Never throws.
  virtual QCoro::Task<bool> pullAbImpl(bool quiet) = 0;

  // The edits of the book on the server: the error text (none on success) or whether it took
  // the change. A kind that cannot edit answers "not supported" or false.
  virtual QCoro::Task<std::optional<QString>> addPeers(std::vector<AccountJson> peers);
  virtual QCoro::Task<bool> deletePeers(QStringList ids);
  virtual QCoro::Task<bool> changeTagForPeers(QStringList ids, QStringList tags);
  virtual QCoro::Task<bool> addTags(QStringList tags, QMap<QString, std::uint32_t> colors);
  virtual QCoro::Task<bool> renameTag(QString oldName, QString newName);
  virtual QCoro::Task<bool> setTagColor(QString tag, std::uint32_t color);
  virtual QCoro::Task<bool> deleteTag(QString tag);
  virtual QCoro::Task<bool> changeAlias(QString id, QString alias);
  virtual QCoro::Task<bool> changeNote(QString id, QString note);
  virtual QCoro::Task<bool> changePersonalHashPassword(QString id, QString hash);
  virtual QCoro::Task<bool> changeSharedPassword(QString id, QString password);
  virtual QCoro::Task<void> syncFromRecent(QList<Peer> recents);
  // The book holds as many peers as the server allows in one book.
  virtual bool isFull() const;

  // The guarded pull: a pull of this book that is running already makes this return at once.
  QCoro::Task<void> pullAb(bool quiet);
  // "My address book" or "Legacy address book".
  bool isPersonal() const;
  // Whether the account may change the book.
  virtual bool canWrite() const { return false; }
  // Drops from a peer map the tags this book lacks; a "tags" that is no list goes.
  void removeNonExistentTags(AccountJson& peer) const;
  bool tagContainBy(const QString& tag) const { return tags_.contains(tag); }

 Q_SIGNALS:
  void peersChanged();
  void tagsChanged();
  void selectedTagsChanged();

 protected:
  // Sets the pull error of a failed read (unless quiet) and logs the account out when the
  // server refused the token, quiet or not.
  void readFailed(const QString& error, std::optional<int> status, bool quiet);

  AbEnvironment& environment_;

 private:
  QList<Peer> peers_;
  QStringList tags_;
  QMap<QString, std::uint32_t> tagColors_;
  QStringList selectedTags_;
  bool pulling_ = false;
};

// The colour of a tag that has none stored: the derived tag colour of its name, avoiding the
// colours already in `colors`.
std::uint32_t derivedTagColor(const QString& tag, const QMap<QString, std::uint32_t>& colors);

}  // namespace marovane::ui
