#include "desktop/widgets/menu/menu_entries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

#include "desktop/widgets/menu/menu_entry_button_item.h"
#include "desktop/widgets/menu/menu_navigation.h"
#include "desktop/widgets/menu/popup_menu_item.h"

namespace marovane::ui {

namespace {
constexpr int kEntryHeight = 20;
}  // namespace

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
    for (QWidget* item : built) {
      if (qobject_cast<PopupMenuDivider*>(item) == nullptr) {
        item->setMinimumHeight(std::max(item->minimumHeight(), static_cast<int>(config.height)));
      }
    }
    items.insert(items.end(), built.begin(), built.end());
  }
  return items;
}

MenuEntryButtonItem::MenuEntryButtonItem(QWidget* content, bool fillWidth, MenuHost host,
                                         std::function<void(MenuEntryButtonItem*)> onPressed)
    : PopupMenuItem(nullptr, {}, QMargins()),
      fillWidth_(fillWidth),
      host_(std::move(host)),
      onPressed_(std::move(onPressed)) {
  setFocusPolicy(Qt::NoFocus);
  setFixedHeight(kEntryHeight);
  setChild(content, fillWidth_);
}

void MenuEntryButtonItem::mouseReleaseEvent(QMouseEvent* event) {
  releasedAt_ = event->position().toPoint();
  PopupMenuItem::mouseReleaseEvent(event);
  releasedAt_.reset();
}

void MenuEntryButtonItem::handleTap() {
  const bool besideContent = releasedAt_ && child() != nullptr && !child()->geometry().contains(*releasedAt_);
  if (!besideContent) {
    if (onPressed_) onPressed_(this);
    return;
  }
  // Beside the content the press is the menu's, not the entry's: it closes the menu (the open
  // sub-menu and its parent in one step) and chooses nothing.
  if (dismissSubmenuScope(this)) return;
  if (host_.pop) {
    if (!host_.canPop || host_.canPop()) host_.pop();
    return;
  }
  PopupMenuItem::handleTap();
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

QWidget* MenuEntryButton::buildChild(const MenuConfig& config) const {
  auto* content = new QWidget();
  content->setFixedHeight(kEntryHeight);
  if (config.entryWidth) content->setFixedWidth(static_cast<int>(*config.entryWidth));
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(padding.value_or(QMargins()));
  row->setSpacing(0);
  QWidget* label = buildLabel_(isEnabled() ? enabledStyle() : disabledStyle());
  if (fillsRow) {
    row->addWidget(label, 1);
  } else {
    row->addWidget(label, 1, Qt::AlignLeft | Qt::AlignVCenter);
  }
  return content;
}

void MenuEntryButton::choose(const MenuHost& host, QWidget* from) {
  tryPop(host, from);
  if (onChosen_) onChosen_();
}

std::vector<QWidget*> MenuEntryButton::build(const MenuConfig& config, const MenuHost& host) {
  if (!enabled) enabled = std::make_shared<ObservableBool>(true);
  // The content keeps the label's own width, so the row beside a short label is the menu's.
  auto* item = new MenuEntryButtonItem(buildChild(config), /*fillWidth=*/fillsRow && !config.entryWidth, host,
                                       [this, host](MenuEntryButtonItem* pressed) { choose(host, pressed); });
  item->setEnabled(enabled->value());
  QObject::connect(enabled.get(), &ObservableBool::changed, item, [this, item, config](bool on) {
    item->setEnabled(on);
    item->replaceContent(buildChild(config));
  });
  return {item};
}

}  // namespace marovane::ui
