#pragma once

#include <QString>

namespace marovane::ui {

// The tabs of the home page's peer list, in the order they are shown; the numbers are stored as
// the last-opened tab and go into log lines.
enum class PeerTabIndex { recent = 0, fav = 1, lan = 2, ab = 3, group = 4 };

// "PeerTabIndex.recent" and so on: the form log lines use.
inline QString toString(PeerTabIndex index) {
  switch (index) {
    case PeerTabIndex::fav:
      return QStringLiteral("PeerTabIndex.fav");
    case PeerTabIndex::lan:
      return QStringLiteral("PeerTabIndex.lan");
    case PeerTabIndex::ab:
      return QStringLiteral("PeerTabIndex.ab");
    case PeerTabIndex::group:
      return QStringLiteral("PeerTabIndex.group");
    case PeerTabIndex::recent:
      break;
  }
  return QStringLiteral("PeerTabIndex.recent");
}

}  // namespace marovane::ui
