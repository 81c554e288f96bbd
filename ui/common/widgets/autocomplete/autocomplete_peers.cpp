#include "common/widgets/autocomplete/autocomplete_peers.h"

#include <QHash>
#include <QRegularExpression>

namespace marovane::ui {

namespace {

constexpr int kMaxQueriedIds = 20;

// An optional sign and decimal digits, or a "0x" numeral, as the integer parser takes them.
bool parsesAsInteger(const QString& text) {
  static const QRegularExpression kNumber(QStringLiteral("^[+-]?(?:0x[0-9a-fA-F]+|[0-9]+)$"));
  if (!kNumber.match(text).hasMatch()) return false;
  bool ok = false;
  if (text.contains(QLatin1String("0x"))) {
    QString(text).remove(QStringLiteral("0x")).toLongLong(&ok, 16);
  } else {
    text.toLongLong(&ok, 10);
  }
  return ok;
}

}  // namespace

QList<Peer> mergeAutocompletePeers(const QList<Peer>& addressBook, const QList<Peer>& groups,
                                   const QList<Peer>& discovered, const QList<Peer>& recent,
                                   const QStringList& recentIds) {
  QList<Peer> merged;
  QHash<QString, qsizetype> rowOf;
  for (const QList<Peer>* source : {&addressBook, &groups, &discovered, &recent}) {
    for (const Peer& peer : *source) {
      if (peer.id.isEmpty()) continue;
      const auto found = rowOf.constFind(peer.id);
      if (found == rowOf.constEnd()) {
        rowOf.insert(peer.id, merged.size());
        merged.push_back(peer);
      } else if (peer.online) {
        merged[*found].online = true;
      }
    }
  }
  for (const QString& id : recentIds) {
    if (id.isEmpty() || rowOf.contains(id)) continue;
    rowOf.insert(id, merged.size());
    merged.push_back(Peer::withId(id));
  }
  return merged;
}

bool updateAutocompletePeerOnlineStates(QList<Peer>& peers, const QSet<QString>& offlineIds,
                                        const QSet<QString>& onlineIds) {
  bool changed = false;
  for (Peer& peer : peers) {
    if (onlineIds.contains(peer.id)) {
      if (!peer.online) {
        peer.online = true;
        changed = true;
      }
    } else if (offlineIds.contains(peer.id) && peer.online) {
      peer.online = false;
      changed = true;
    }
  }
  return changed;
}

QSet<QString> splitPeerIds(const QJsonValue& value) {
  if (!value.isString() || value.toString().isEmpty()) return {};
  const QStringList pieces = value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
  return QSet<QString>(pieces.begin(), pieces.end());
}

QStringList autocompleteOnlineQueryIds(const QList<Peer>& peers) {
  QStringList ids;
  for (const Peer& peer : peers) {
    if (peer.id.isEmpty() || ids.contains(peer.id)) continue;
    ids << peer.id;
    if (ids.size() >= kMaxQueriedIds) break;
  }
  return ids;
}

QList<Peer> autocompleteOptions(const QString& typed, const QList<Peer>& peers) {
  if (typed.isEmpty()) return {};
  const QString withoutBlanks = QString(typed).remove(QLatin1Char(' '));
  const QString search = (parsesAsInteger(withoutBlanks) ? withoutBlanks : typed).toLower();
  QList<Peer> options;
  for (const Peer& peer : peers) {
    if (peer.id.toLower().contains(search) || peer.username.toLower().contains(search) ||
        peer.hostname.toLower().contains(search) || peer.alias.toLower().contains(search)) {
      options.push_back(peer);
    }
  }
  return options;
}

}  // namespace marovane::ui
