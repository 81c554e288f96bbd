#include "peer_tab_steps.h"

#include <QApplication>
#include <QWidget>

#include "common/widgets/peer_card/peer_card_texts.h"
#include "common/widgets/peers_view/peer_card_view.h"
#include "common/widgets/peers_view/peer_tab_views.h"
#include "common/widgets/peers_view/peers_view.h"
#include "common/widgets/peers_view/shown_peers_model.h"
#include "models/peer_tab_model/peer_tab_model.h"

using namespace marovane::ui;

namespace peer_tab_steps {

namespace {

constexpr int kListLoadMs = 1500;

PeerTabViews* shownPeerTabs() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    for (PeerTabViews* tabs : top->findChildren<PeerTabViews*>()) {
      if (tabs->isVisible()) return tabs;
    }
  }
  return nullptr;
}

}  // namespace

int tabIndexOf(const QString& name) {
  static const QStringList names{QStringLiteral("recent"), QStringLiteral("fav"), QStringLiteral("lan"),
                                 QStringLiteral("ab"), QStringLiteral("group")};
  return int(names.indexOf(name));
}

int selectPeerTab(const QString& name, const Print& print) {
  const int index = tabIndexOf(name);
  PeerTabViews* tabs = shownPeerTabs();
  if (index < 0 || tabs == nullptr) {
    print(QStringLiteral("error: no peer tab %1").arg(name));
    return -1;
  }
  tabs->selectTab(index);
  return kListLoadMs;
}

QStringList cardLines() {
  QStringList lines;
  PeerTabViews* tabs = shownPeerTabs();
  if (tabs == nullptr || tabs->currentView() == nullptr) return lines;
  PeersView& view = *tabs->currentView();
  for (const Peer& peer : view.shownModel().peers()) {
    QString line = QStringLiteral("card: %1 | %2 | %3")
                       .arg(peerCardTitle(peer), peerCardSecondLine(peer, tabs->hidesUsername()),
                            peer.online ? QStringLiteral("online") : QStringLiteral("offline"));
    if (!peer.tags.isEmpty()) line += QStringLiteral(" | %1 tags").arg(peer.tags.size());
    if (tabs->tabModel().isPeerSelected(peer.id)) line += QStringLiteral(" | selected");
    lines << line;
  }
  return lines;
}

std::optional<CardSpot> cardByTitle(const QString& title) {
  PeerTabViews* tabs = shownPeerTabs();
  if (tabs == nullptr || tabs->currentView() == nullptr) return std::nullopt;
  PeerCardView& cards = tabs->currentView()->cardView();
  const int row = cards.rowOfTitle(title);
  if (row < 0 || !cards.isVisible()) return std::nullopt;
  const QModelIndex index = cards.model()->index(row, 0);
  cards.scrollTo(index);
  const QRect card = cards.visualRect(index);
  // The card's own area left of its more button, where a press selects it.
  const QPoint inCard(card.left() + card.width() / 3, card.top() + card.height() / 3);
  QWidget* window = cards.window();
  return CardSpot{window, cards.viewport()->mapTo(window, inCard)};
}

}  // namespace peer_tab_steps
