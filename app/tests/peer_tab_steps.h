#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// The snapshot tool's steps on the home page's peer tabs.
namespace peer_tab_steps {

using Print = std::function<void(const QString& line)>;

// "recent", "fav", "lan", "ab", "group" as the tab's index; -1 for any other name.
int tabIndexOf(const QString& name);
// Makes the named tab current as a tap on its button does (the tab model's current tab and the
// stored "peer-tab-index"). The bar with the buttons is not built yet, so the tab is chosen
// through the peer tabs' content. The milliseconds to wait for its list, or -1 after
// "error: no peer tab NAME".
int selectPeerTab(const QString& name, const Print& print);
// "card: TITLE | SECOND LINE | online|offline[ | N tags][ | selected]" for each card the shown
// view shows, in its order.
QStringList cardLines();
// Where the card titled `title` is, scrolled into view, in its window's coordinates; none when
// no shown view has such a card.
struct CardSpot {
  QWidget* window = nullptr;
  QPoint at;
};
std::optional<CardSpot> cardByTitle(const QString& title);

}  // namespace peer_tab_steps
