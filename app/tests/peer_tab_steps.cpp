#include "peer_tab_steps.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include "common/widgets/address_book/address_book.h"
#include "common/widgets/address_book/address_book_tag_panel.h"
#include "common/widgets/peer_card/peer_card_badges.h"
#include "common/widgets/peer_card/peer_card_texts.h"
#include "common/widgets/peer_tab_page/peer_tab_page.h"
#include "common/widgets/peer_tab_page/peer_tab_switch_bar.h"
#include "common/widgets/peers_view/peer_card_view.h"
#include "common/widgets/peers_view/peer_tab_views.h"
#include "common/widgets/peers_view/peers_view.h"
#include "common/widgets/peers_view/shown_peers_model.h"
#include "models/peer_tab_model/peer_tab_model.h"

using namespace marovane::ui;

namespace peer_tab_steps {

namespace {

constexpr int kListLoadMs = 1500;

PeerTabPage* shownPeerTabPage() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    for (PeerTabPage* page : top->findChildren<PeerTabPage*>()) {
      if (page->isVisible()) return page;
    }
  }
  return nullptr;
}

PeerTabViews* shownPeerTabs() {
  PeerTabPage* page = shownPeerTabPage();
  return page != nullptr ? page->views() : nullptr;
}

// A left click on the widget's middle, through its window as a user's click arrives.
bool clickMiddle(QWidget* widget) {
  QWindow* window = widget->window()->windowHandle();
  if (window == nullptr) return false;
  const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
  QTest::mouseMove(window, at);
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
  return true;
}

}  // namespace

int tabIndexOf(const QString& name) {
  static const QStringList names{QStringLiteral("recent"), QStringLiteral("fav"), QStringLiteral("lan"),
                                 QStringLiteral("ab"), QStringLiteral("group")};
  return int(names.indexOf(name));
}

int selectPeerTab(const QString& name, const Print& print) {
  const int index = tabIndexOf(name);
  PeerTabPage* page = shownPeerTabPage();
  PeerTabButton* button = page != nullptr && index >= 0 ? page->switchBar()->button(index) : nullptr;
  if (button == nullptr || !button->isVisible() || !clickMiddle(button)) {
    print(QStringLiteral("error: no peer tab %1").arg(name));
    return -1;
  }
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

bool pressTagsMenu(const Print& print) {
  PeerTabViews* tabs = shownPeerTabs();
  AddressBook* book = tabs != nullptr ? tabs->addressBook() : nullptr;
  if (book == nullptr || book->page() != AddressBook::Page::books || !book->tagPanel()->isVisible() ||
      !clickMiddle(book->tagPanel()->menuButton())) {
    print(QStringLiteral("error: no tag panel"));
    return false;
  }
  return true;
}

}  // namespace peer_tab_steps
