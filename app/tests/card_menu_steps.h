#pragma once

#include <QString>
#include <functional>

// The snapshot tool's step on a peer card's menu.
namespace card_menu_steps {

using Print = std::function<void(const QString& line)>;

// Opens the menu of the card of peer `id` in the shown peer view, as its more button does, at
// the card's top right; false after "error: no card ID" when the shown view has no such card.
// The menu is built from the core's answers, so it is listed by a later step once drawn.
bool openCardMenu(const QString& id, const Print& print);

}  // namespace card_menu_steps
