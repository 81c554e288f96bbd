#include "desktop/widgets/menu/menu_entries.h"

#include <QHBoxLayout>
#include <QLabel>

#include "desktop/widgets/menu/menu_entry_button_item.h"
#include "desktop/widgets/menu/menu_navigation.h"
#include "desktop/widgets/menu/popup_menu_item.h"

namespace marovane::ui {

namespace {
constexpr int kEntryHeight = 20;
}  // namespace

void applyTextStyle(QWidget* widget, const MenuTextStyle& style) {
  QFont font = widget->font();
  font.setPixelSize(style.pixelSize);
  font.setWeight(static_cast<QFont::Weight>(style.weight));
  widget->setFont(font);
  // Inside a button the text would take the button's text role; entries use the window's.
  widget->setForegroundRole(QPalette::WindowText);
  QPalette colors = widget->palette();
  if (style.color) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      colors.setColor(group, QPalette::WindowText, *style.color);
      colors.setColor(group, QPalette::Text, *style.color);
    }
    widget->setPalette(colors);
  } else if (widget->testAttribute(Qt::WA_SetPalette)) {
    // An empty palette inherits the window's colours again, which follow its theme.
    widget->setPalette(QPalette());
  }
}

void MenuEntryBase::tryPop(const MenuHost& host, QWidget* from) const {
  if (!dismissOnClicked) return;
  if (host.pop) {
    if (host.canPop && !host.canPop()) return;
    host.pop();
  } else {
    auto* route = menuRouteOf(from);
    if (route == nullptr || !route->canPop()) return;
    if (!dismissSubmenuScope(from)) route->pop();
  }
  if (afterDismissed) afterDismissed();
}

std::vector<QWidget*> buildMenuItems(const MenuEntries& entries, const MenuConfig& config, const MenuHost& host) {
  std::vector<QWidget*> items;
  for (const auto& entry : entries) {
    auto built = entry->build(config, host);
    items.insert(items.end(), built.begin(), built.end());
  }
  return items;
}

MenuEntryButtonItem::MenuEntryButtonItem(QWidget* content, std::function<void(MenuEntryButtonItem*)> onPressed)
    : PopupMenuItem(content, {}, QMargins()), onPressed_(std::move(onPressed)) {
  setFocusPolicy(Qt::NoFocus);
  setFixedHeight(kEntryHeight);
}

void MenuEntryButtonItem::handleTap() {
  if (onPressed_) onPressed_(this);
}

std::vector<QWidget*> MenuEntryDivider::build(const MenuConfig& config, const MenuHost&) {
  return {new PopupMenuDivider(config.dividerHeight)};
}

MenuEntryButton::MenuEntryButton(BuildLabel buildLabel, std::function<void()> onChosen)
    : buildLabel_(std::move(buildLabel)), onChosen_(std::move(onChosen)) {}

MenuEntryButton::MenuEntryButton(QString label, std::function<void()> onChosen)
    : MenuEntryButton(
          [label](const MenuTextStyle& style) -> QWidget* {
            auto* text = new QLabel(label);
            applyTextStyle(text, style);
            return text;
          },
          std::move(onChosen)) {}

QWidget* MenuEntryButton::buildChild(const MenuConfig&) const {
  auto* content = new QWidget();
  content->setFixedHeight(kEntryHeight);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(padding.value_or(QMargins()));
  row->setSpacing(0);
  row->addWidget(buildLabel_(isEnabled() ? enabledStyle() : disabledStyle()), 1, Qt::AlignLeft | Qt::AlignVCenter);
  return content;
}

void MenuEntryButton::choose(const MenuHost& host, QWidget* from) {
  tryPop(host, from);
  if (onChosen_) onChosen_();
}

std::vector<QWidget*> MenuEntryButton::build(const MenuConfig& config, const MenuHost& host) {
  if (!enabled) enabled = std::make_shared<ObservableBool>(true);
  auto* item = new MenuEntryButtonItem(buildChild(config), [this, host](MenuEntryButtonItem* pressed) {
    choose(host, pressed);
  });
  item->setEnabled(enabled->value());
  if (config.entryWidth) item->setFixedWidth(static_cast<int>(*config.entryWidth));
  QObject::connect(enabled.get(), &ObservableBool::changed, item, [this, item, config](bool on) {
    item->setEnabled(on);
    item->replaceContent(buildChild(config));
  });
  return {item};
}

}  // namespace marovane::ui
