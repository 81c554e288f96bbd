#include "common/widgets/peer_tab_page/peer_view_dropdowns.h"

#include <QHBoxLayout>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/view_elements/line_icons.h"
#include "common/widgets/peer_tab_page/hover_action.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"

namespace marovane::ui {

namespace {

constexpr int kIconPx = 18;
constexpr int kRowHeight = 36;
constexpr int kTitleSize = 14;

QString key(std::string_view name) { return QString::fromLatin1(name.data(), qsizetype(name.size())); }

LineIcon layoutIcon(PeerUiType layout) {
  switch (layout) {
    case PeerUiType::tile:
      return LineIcon::tileView;
    case PeerUiType::list:
      return LineIcon::listView;
    case PeerUiType::grid:
      break;
  }
  return LineIcon::gridView;
}

QString layoutName(PeerUiType layout) {
  switch (layout) {
    case PeerUiType::tile:
      return QStringLiteral("Small tiles");
    case PeerUiType::list:
      return QStringLiteral("List");
    case PeerUiType::grid:
      break;
  }
  return QStringLiteral("Big tiles");
}

MenuItemSpec menuTitle(const QString& text) {
  MenuItemSpec title = MenuItemSpec::title(text);
  title.height = kRowHeight;
  title.textSize = kTitleSize;
  return title;
}

}  // namespace

PeerHeaderChooser::PeerHeaderChooser(PeerViewMenuEnvironment env, QWidget* parent) : QWidget(parent), env_(std::move(env)) {}

void PeerHeaderChooser::showIcon(LineIcon icon, const QString& tooltip) {
  const PaletteLineIcon shown{.icon = icon, .size = kIconPx};
  if (button_ != nullptr) {
    button_->setLineIcon(shown);
    button_->setToolTip(tooltip);
    return;
  }
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  button_ = new HoverAction(shown, tooltip, this);
  // The menu opens where the press landed.
  button_->onTapDown = [this](QPoint at) { pressedAt_ = at; };
  row->addWidget(button_);
  connect(button_, &HoverAction::clicked, this, [this] {
    openMenu(pressedAt_.isNull() ? button_->mapToGlobal(button_->rect().bottomLeft()) : pressedAt_);
  });
}

QWidget* PeerHeaderChooser::openMenu(QPoint globalPos) {
  if (!env_.showMenu) return nullptr;
  return env_.showMenu(this, globalPos, menuItems());
}

PeerViewDropdown::PeerViewDropdown(PeerViewMenuEnvironment env, QWidget* parent) : PeerHeaderChooser(std::move(env), parent) {
  setObjectName(QStringLiteral("peerViewDropdown"));
  showLayout();
  connect(&env_.values.peerCardUiType, &ObservableInt::changed, this, [this] { showLayout(); });
  onRebuild(this, [this] { showLayout(); });
}

void PeerViewDropdown::showLayout() {
  showIcon(layoutIcon(static_cast<PeerUiType>(env_.values.peerCardUiType.value())), env_.translate(QStringLiteral("Change view")));
}

std::vector<MenuItemSpec> PeerViewDropdown::menuItems() {
  std::vector<MenuItemSpec> items{menuTitle(env_.translate(QStringLiteral("Change view")))};
  const QString optionKey = key(keys::kPeerCardUiType);
  const bool fixed = env_.isOptionFixed && env_.isOptionFixed(optionKey);
  PeerViewValues* values = &env_.values;
  auto store = env_.setLocalUiOption;
  for (PeerUiType layout : {PeerUiType::grid, PeerUiType::tile, PeerUiType::list}) {
    MenuItemSpec item = MenuItemSpec::radio(
        env_.translate(layoutName(layout)), [values, layout] { return values->peerCardUiType.value() == int(layout); },
        [values, layout, store, optionKey](bool) -> QCoro::Task<void> {
          values->peerCardUiType.set(int(layout));
          if (store) co_await store(optionKey, QString::number(int(layout)));
        });
    item.icon = layoutIcon(layout);
    item.height = kRowHeight;
    item.enabled = !fixed;
    items.push_back(std::move(item));
  }
  return items;
}

PeerSortDropdown::PeerSortDropdown(PeerViewMenuEnvironment env, QWidget* parent) : PeerHeaderChooser(std::move(env), parent) {
  setObjectName(QStringLiteral("peerSortDropdown"));
  ObservableText& sort = env_.values.peerSort();
  if (!peerSortTypes().contains(sort.value())) {
    const QString repaired = peerSortTypes().first();
    sort.set(repaired);
    if (env_.setLocalUiOption) bridge::runLogged(env_.setLocalUiOption(key(keys::kPeerSorting), repaired), "set_local_ui_option");
  }
  showIcon(LineIcon::sort, env_.translate(QStringLiteral("Sort by")));
  onRebuild(this, [this] { showIcon(LineIcon::sort, env_.translate(QStringLiteral("Sort by"))); });
}

std::vector<MenuItemSpec> PeerSortDropdown::menuItems() {
  std::vector<MenuItemSpec> items{menuTitle(env_.translate(QStringLiteral("Sort by")))};
  PeerViewValues* values = &env_.values;
  auto store = env_.setLocalUiOption;
  const QString optionKey = key(keys::kPeerSorting);
  for (const QString& type : peerSortTypes()) {
    MenuItemSpec item = MenuItemSpec::radio(
        env_.translate(type), [values, type] { return values->peerSort().value() == type; },
        [values, type, store, optionKey](bool) -> QCoro::Task<void> {
          values->peerSort().set(type);
          if (store) co_await store(optionKey, type);
        });
    item.height = kRowHeight;
    // Several orders may be tried in one go.
    item.dismissOnClicked = false;
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace marovane::ui
