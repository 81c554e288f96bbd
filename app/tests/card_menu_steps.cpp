#include "card_menu_steps.h"

#include <QApplication>
#include <QWidget>

#include "common/widgets/peer_tab_page/peer_tab_page.h"
#include "common/widgets/peers_view/peer_card_view.h"
#include "common/widgets/peers_view/peer_tab_views.h"
#include "common/widgets/peers_view/peers_view.h"
#include "common/widgets/peers_view/shown_peers_model.h"

using namespace marovane::ui;

namespace card_menu_steps {

namespace {

PeerTabViews* shownPeerTabs() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    for (PeerTabPage* page : top->findChildren<PeerTabPage*>()) {
      if (page->isVisible()) return page->views();
    }
  }
  return nullptr;
}

}  // namespace

bool openCardMenu(const QString& id, const Print& print) {
  PeerTabViews* tabs = shownPeerTabs();
  PeersView* view = tabs != nullptr ? tabs->currentView() : nullptr;
  const int row = view != nullptr ? view->shownModel().rowOf(id) : -1;
  if (row < 0 || !view->isVisible() || !tabs->openCardMenu) {
    print(QStringLiteral("error: no card %1").arg(id));
    return false;
  }
  PeerCardView& cards = view->cardView();
  const QModelIndex index = cards.model()->index(row, 0);
  cards.scrollTo(index);
  const QRect card = cards.visualRect(index);
  const QPoint at = cards.viewport()->mapToGlobal(QPoint(card.right() - 14, card.top() + 14));
  tabs->openCardMenu(view->tab(), view->shownModel().at(row), at);
  return true;
}

}  // namespace card_menu_steps
