#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace marovane::ui {

// One entry of every peer list of the main window: recent sessions, favourites, discovered peers,
// address books and device groups. The core sends it, and the address-book requests carry it, in
// the JSON form of `toJson`; the address-book and group caches keep reduced forms.
struct Peer {
  using Json = nlohmann::ordered_json;

  QString id;
  QString hash;
  QString password;
  QString username;
  QString hostname;
  QString platform;
  QString alias;
  QStringList tags;
  bool forceAlwaysRelay = false;
  QString rdpPort;
  QString rdpUsername;
  // Kept up to date from the online queries; never read from or written to JSON.
  bool online = false;
  QString loginName;
  QString deviceGroupName;
  QString note;
  std::optional<bool> sameServer;

  bool operator==(const Peer&) const = default;

  // Reads a peer object: a missing or null text is "", a text field of another kind is refused
  // (none, with the reason in `error`), "forceAlwaysRelay" is on only as the text "true", a "note"
  // that is no text reads as "".
  static std::optional<Peer> fromJson(const Json& json, QString* error = nullptr);
  // A peer that only names its ID.
  static Peer withId(const QString& id);

  Json toJson() const;
  // The form the address-book cache keeps; the hash only when asked for.
  Json toCustomJson(bool includingHash) const;
  // The form the group cache keeps.
  Json toGroupCacheJson() const;
  // What searches match: the alias, or the ID without one.
  const QString& getId() const { return alias.isEmpty() ? id : alias; }
};

// Reads the list of peer objects that a load event carries as text: "" is an empty list, and so
// is a text that is no list of valid peers, with the reason in `error`.
QList<Peer> decodePeers(const QString& text, QString* error = nullptr);

}  // namespace marovane::ui
