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
// Taps the named tab's button in the peer tabs' bar. The milliseconds to wait for its list, or
// -1 after "error: no peer tab NAME" (no such tab, or its button is hidden).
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
// Presses and lets go the address-book tag header's menu button, which opens the tag menu; false
// after "error: no tag panel" when the address-book tab shows no tag panel.
bool pressTagsMenu(const Print& print);

}  // namespace peer_tab_steps
