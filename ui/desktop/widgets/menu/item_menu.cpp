#include "desktop/widgets/menu/item_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include "common/view_elements/line_icons.h"
#include "desktop/widgets/menu/context_menu.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/menu_entry_radio.h"
#include "desktop/widgets/menu/menu_text_style.h"

namespace marovane::ui {

namespace {

constexpr double kDividerHeight = 3;
constexpr int kIconPx = 16;
const QMargins kEntryPadding(12, 0, 3, 0);

// The value read through a frame of its own, which keeps the reader alive if the menu goes first.
QCoro::Task<bool> readValue(std::function<bool()> checked) { co_return checked ? checked() : false; }

QCoro::Task<void> writeValue(std::function<QCoro::Task<void>(bool)> toggled, bool on) {
  if (toggled) co_await toggled(on);
}

// A button's label in its own colour and size, with its icon at the row's end, where a switch
// shows its box and a sub-menu its arrow.
MenuEntryButton::BuildLabel buttonLabel(const MenuItemSpec& item) {
  return [label = item.label, icon = item.icon, color = item.color, size = item.textSize](const MenuTextStyle& given) -> QWidget* {
    MenuTextStyle style = given;
    if (color && given != MenuEntryBase::disabledStyle()) style.color = color;
    if (size > 0) style.pixelSize = size;
    auto* text = new QLabel(label);
    applyTextStyle(text, style);
    if (!icon) return text;
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(text, 1, Qt::AlignLeft | Qt::AlignVCenter);
    auto* mark = new QLabel;
    mark->setObjectName(QStringLiteral("entryIcon"));
    // In the entry's colour, else in the text colour of the menu it shows in.
    followLineIcon(mark, *icon, kIconPx, QPalette::WindowText, style.color);
    row->addWidget(mark, 0, Qt::AlignRight | Qt::AlignVCenter);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    return content;
  };
}

MenuEntries entriesOf(const std::vector<MenuItemSpec>& items, const std::shared_ptr<ObservableInt>& choices) {
  MenuEntries entries;
  for (const MenuItemSpec& item : items) {
    std::shared_ptr<MenuEntryBase> entry;
    switch (item.kind) {
      case MenuItemSpec::Kind::divider:
        entries.push_back(std::make_shared<MenuEntryDivider>());
        continue;
      case MenuItemSpec::Kind::button: {
        auto button = std::make_shared<MenuEntryButton>(buttonLabel(item), item.onChosen);
        button->padding = kEntryPadding;
        button->fillsRow = item.icon.has_value();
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
      case MenuItemSpec::Kind::radio: {
        auto radio = std::make_shared<MenuEntryRadio>(
            item.label, item.checked, [toggled = item.onToggled] { return writeValue(toggled, true); }, choices);
        radio->icon = item.icon;
        if (item.height > 0) radio->height = item.height;
        if (item.textSize > 0) radio->textSize = item.textSize;
        radio->padding = kEntryPadding;
        entry = radio;
        break;
      }
      case MenuItemSpec::Kind::title: {
        auto title = std::make_shared<MenuEntryTitle>(item.label);
        if (item.height > 0) title->height = item.height;
        if (item.textSize > 0) title->textSize = item.textSize;
        title->padding = kEntryPadding;
        entry = title;
        break;
      }
      case MenuItemSpec::Kind::submenu:
        entry = std::make_shared<MenuEntrySubMenu>(item.label, entriesOf(item.children, choices), kEntryPadding);
        break;
    }
    entry->dismissOnClicked = item.dismissOnClicked;
    if (!item.enabled) entry->enabled = std::make_shared<ObservableBool>(false);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

MenuEntries menuEntriesOf(const std::vector<MenuItemSpec>& items) {
  return entriesOf(items, std::make_shared<ObservableInt>());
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
