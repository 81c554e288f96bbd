#include "desktop/widgets/menu/item_menu.h"

#include <QLabel>
#include <QWidget>

#include "desktop/widgets/menu/context_menu.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/menu_text_style.h"

namespace marovane::ui {

namespace {

constexpr double kDividerHeight = 3;
const QMargins kEntryPadding(12, 0, 3, 0);

// The value read through a frame of its own, which keeps the reader alive if the menu goes first.
QCoro::Task<bool> readValue(std::function<bool()> checked) { co_return checked ? checked() : false; }

QCoro::Task<void> writeValue(std::function<QCoro::Task<void>(bool)> toggled, bool on) {
  if (toggled) co_await toggled(on);
}

}  // namespace

MenuEntries menuEntriesOf(const std::vector<MenuItemSpec>& items) {
  MenuEntries entries;
  for (const MenuItemSpec& item : items) {
    std::shared_ptr<MenuEntryBase> entry;
    switch (item.kind) {
      case MenuItemSpec::Kind::divider:
        entries.push_back(std::make_shared<MenuEntryDivider>());
        continue;
      case MenuItemSpec::Kind::button: {
        const QString label = item.label;
        auto button = std::make_shared<MenuEntryButton>(
            [label](const MenuTextStyle& style) -> QWidget* {
              auto* text = new QLabel(label);
              applyTextStyle(text, style);
              return text;
            },
            item.onChosen);
        button->padding = kEntryPadding;
        entry = button;
        break;
      }
      case MenuItemSpec::Kind::check: {
        auto check = std::make_shared<MenuEntrySwitch>([checked = item.checked] { return readValue(checked); },
                                                       [toggled = item.onToggled](bool on) { return writeValue(toggled, on); },
                                                       item.label);
        check->padding = kEntryPadding;
        entry = check;
        break;
      }
    }
    entry->dismissOnClicked = item.dismissOnClicked;
    if (!item.enabled) entry->enabled = std::make_shared<ObservableBool>(false);
    entries.push_back(std::move(entry));
  }
  return entries;
}

QWidget* showPopupMenuItems(QWidget* over, QPoint globalPos, const UiClock& clock, const std::vector<MenuItemSpec>& items) {
  if (over == nullptr || items.empty()) return nullptr;
  return showContextMenu(over->window(), globalPos, clock, kDividerHeight,
                         [&items](std::function<void()>) { return menuEntriesOf(items); });
}

ShowPopupMenu popupMenuShower(const UiClock& clock) {
  return [clock](QWidget* over, QPoint globalPos, std::vector<MenuItemSpec> items) {
    return showPopupMenuItems(over, globalPos, clock, items);
  };
}

}  // namespace marovane::ui
