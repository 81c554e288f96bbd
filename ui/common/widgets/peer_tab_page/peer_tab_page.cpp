#include "common/widgets/peer_tab_page/peer_tab_page.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/translate/translate.h"
#include "common/view_elements/line_icons.h"
#include "common/widgets/address_book/web_console.h"
#include "common/widgets/peer_tab_page/hover_action.h"
#include "common/widgets/peer_tab_page/multi_selection_bar.h"
#include "common/widgets/peer_tab_page/peer_tab_switch_bar.h"
#include "common/window_context/window_context.h"
#include "common/window_context/window_teardown.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/global_models/global_models.h"
#include "models/group_model/group_model.h"
#include "models/platform_model/platform_ffi.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

namespace {

constexpr int kIconPx = 18;

QString key(std::string_view name) { return QString::fromLatin1(name.data(), qsizetype(name.size())); }

}  // namespace

PeerTabPage::PeerTabPage(WindowContext& context, PeerTabPageSetup setup, QWidget* parent)
    : QWidget(parent), context_(context), setup_(std::move(setup)), tabs_(globalModels(context).peerTab) {
  setObjectName(QStringLiteral("peerTabPage"));
  PlatformFFI& ffi = context_.platformFFI();
  bridge::MarovaneImpl& core = ffi.ffiBind();
  translate_ = windowTranslate(ffi);
  visibleTabsFixed_ = bridge::valueOrLog(core.mainIsOptionFixed(key(keys::kPeerTabVisible)), false);

  buildTabEntries();
  loadLocalOptions();
  PeerViewValues& values = peerViewValues(context_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  bar_ = new QStackedWidget(this);
  bar_->setObjectName(QStringLiteral("peerTabBar"));
  bar_->setFixedHeight(kBarHeight);
  tabsBar_ = new QWidget(bar_);
  auto* row = new QHBoxLayout(tabsBar_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  PeerTabSwitchBar::Setup switches{tabs_,
                                   [this](int tab) { return tabs_.tabTooltip(tab); },
                                   [this](int tab) { tapTab(tab); },
                                   [&core] { return bridge::valueOrLog(core.mainIsOptionFixed(key(keys::kPeerTabIndex)), false); },
                                   [this](QPoint at) { openVisibilityMenu(at); },
                                   context_.theme()};
  switchBar_ = new PeerTabSwitchBar(std::move(switches), tabsBar_);
  row->addWidget(switchBar_, 1);
  row->addWidget(buildRightActions());
  bar_->addWidget(tabsBar_);

  column->addWidget(bar_);

  PeerTabViews::Setup content{setup_.holders, {setup_.showMenu, setup_.openUrl, {}, setup_.slots.addressBook},
                              setup_.slots.groupPanel};
  views_ = new PeerTabViews(context_, std::move(content), this);
  views_->openCardMenu = setup_.openCardMenu;
  connect(views_, &PeerTabViews::tabMenuWanted, this, [this](QPoint at) { openVisibilityMenu(at); });
  column->addWidget(views_, 1);

  GlobalModels& models = globalModels(context_);
  connect(&tabs_, &PeerTabModel::changed, this, &PeerTabPage::refresh);
  connect(&models.user.userName, &ObservableText::changed, this, &PeerTabPage::refresh);
  connect(&models.ab.currentName, &ObservableText::changed, this, &PeerTabPage::refresh);
  connect(&models.ab, &AbModel::booksChanged, this, &PeerTabPage::refresh);
  connect(&models.ab.legacyMode, &ObservableFlag::changed, this, &PeerTabPage::refresh);
  connect(&values.hideAbTagsPanel, &ObservableFlag::changed, tagsToggle_, qOverload<>(&QWidget::update));
  refresh();
}

PeerTabPage::~PeerTabPage() { *alive_ = false; }

void PeerTabPage::buildTabEntries() {
  GlobalModels& models = globalModels(context_);
  AbModel* ab = &models.ab;
  GroupModel* group = &models.group;
  tabEntries_.clear();
  for (PeerTabIndex tab : {PeerTabIndex::recent, PeerTabIndex::fav, PeerTabIndex::lan}) tabEntries_.push_back({tab, {}});
  // A choice of the tab (a hint) pulls what was never pulled; a refresh (none) pulls the books
  // and the current one, or the groups, again.
  tabEntries_.push_back({PeerTabIndex::ab, [ab](std::optional<bool> hint) {
                           bridge::runLogged(ab->pullAb(hint ? std::nullopt : std::optional(ForcePullAb::listAndCurrent)),
                                             "pull address books");
                         }});
  tabEntries_.push_back({PeerTabIndex::group, [group](std::optional<bool> hint) {
                           bridge::runLogged(group->pull(!hint.has_value()), "pull device groups");
                         }});
}

void PeerTabPage::loadLocalOptions() {
  bridge::MarovaneImpl& core = context_.platformFFI().ffiBind();
  PeerViewValues& values = peerViewValues(context_);
  // The layout as the user left it; a value that is no number keeps the current one.
  const QString layout = bridge::valueOrLog(core.getLocalUiOption(key(keys::kPeerCardUiType)), QString());
  if (const std::optional<PeerUiType> stored = peerUiTypeFromOption(layout)) values.peerCardUiType.set(int(*stored));
  values.hideAbTagsPanel.set(bridge::valueOrLog(core.mainGetLocalOption(key(keys::kHideAbTagsPanel)), QString()) == u"Y");
}

QWidget* PeerTabPage::buildRightActions() {
  auto* actions = new QWidget(tabsBar_);
  actions->setObjectName(QStringLiteral("peerTabActions"));
  auto* row = new QHBoxLayout(actions);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const PeerTabPageSlots& slots = setup_.slots;
  auto place = [row](QWidget* widget) {
    if (widget != nullptr) row->addWidget(widget);
    return widget;
  };
  place(slots.searchBar ? slots.searchBar(actions) : nullptr);
  if (slots.refreshButton) {
    abRefresh_ = place(slots.refreshButton(PeerTabIndex::ab, [this] { reloadTab(int(PeerTabIndex::ab)); }, actions));
    groupRefresh_ = place(slots.refreshButton(PeerTabIndex::group, [this] { reloadTab(int(PeerTabIndex::group)); }, actions));
  }
  select_ = new HoverAction({.icon = LineIcon::checkboxOutline, .size = kIconPx}, translate_(QStringLiteral("Select")),
                            actions);
  select_->setObjectName(QStringLiteral("peerTabSelect"));
  showTranslatedToolTip(select_, QStringLiteral("Select"), translate_);
  connect(select_, &HoverAction::clicked, this, [this] { tabs_.setMultiSelectionMode(true); });
  row->addWidget(select_);
  place(slots.layoutMenu ? slots.layoutMenu(actions) : nullptr);
  sortMenu_ = place(slots.sortMenu ? slots.sortMenu(actions) : nullptr);
  webConsole_ = new HoverAction({.icon = LineIcon::openInNew, .size = kIconPx},
                                translate_(QStringLiteral("ab_web_console_tip")), actions);
  webConsole_->setObjectName(QStringLiteral("peerTabWebConsole"));
  showTranslatedToolTip(webConsole_, QStringLiteral("ab_web_console_tip"), translate_);
  connect(webConsole_, &HoverAction::clicked, this, [this] {
    bridge::runLogged(openWebConsole(context_.platformFFI().ffiBind(), setup_.openUrl), "open web console");
  });
  row->addWidget(webConsole_);
  tagsToggle_ = new HoverAction({.icon = LineIcon::tag, .size = kIconPx}, translate_(QStringLiteral("Toggle Tags")),
                                actions);
  tagsToggle_->setObjectName(QStringLiteral("peerTabTagsToggle"));
  showTranslatedToolTip(tagsToggle_, QStringLiteral("Toggle Tags"), translate_);
  PeerViewValues* values = &peerViewValues(context_);
  tagsToggle_->setHoverableWhenFalse([values] { return values->hideAbTagsPanel.value(); });
  connect(tagsToggle_, &HoverAction::clicked, this, [this] { bridge::runLogged(toggleTagsPanel(), "toggle tags"); });
  row->addWidget(tagsToggle_);
  return actions;
}

// Built the first time a selection begins: most windows never select, and the bar's six painted
// icons are among the dearest parts of the page to build.
void PeerTabPage::buildSelectionBar() {
  MultiSelectionBar::Actions actions;
  actions.deleteSelection = [this] { confirmDeleteSelection(selectionEnvironment()); };
  actions.addToFavorites = [this] { bridge::runLogged(addSelectionToFav(selectionEnvironment()), "add to favorites"); };
  actions.addToAddressBook = [this] { addSelectionToAb(selectionEnvironment()); };
  actions.editTags = [this] { editSelectionTags(selectionEnvironment()); };
  GlobalModels& models = globalModels(context_);
  selectionBar_ = new MultiSelectionBar(
      tabs_, [&models] { return selectionActionsOffered(models.peerTab, models.ab, models.user); }, std::move(actions),
      translate_, bar_);
  bar_->addWidget(selectionBar_);
  connect(&tabs_, &PeerTabModel::shownPeersChanged, selectionBar_, &MultiSelectionBar::refresh);
}

QWidget* PeerTabPage::shownBar() const { return bar_->currentWidget(); }

void PeerTabPage::refresh() {
  const auto tab = static_cast<PeerTabIndex>(tabs_.currentTab());
  if (tabs_.multiSelectionMode() && selectionBar_ == nullptr && !windowIsGoing(this)) buildSelectionBar();
  const bool selecting = tabs_.multiSelectionMode() && selectionBar_ != nullptr;
  bar_->setCurrentWidget(selecting ? static_cast<QWidget*>(selectionBar_) : tabsBar_);
  switchBar_->refresh();
  if (selectionBar_ != nullptr) selectionBar_->refresh();
  if (abRefresh_ != nullptr) abRefresh_->setVisible(tab == PeerTabIndex::ab);
  if (groupRefresh_ != nullptr) groupRefresh_->setVisible(tab == PeerTabIndex::group);
  select_->setVisible(!tabs_.currentTabCachedPeers().isEmpty());
  // The recent sessions keep the core's order.
  if (sortMenu_ != nullptr) sortMenu_->setVisible(tab != PeerTabIndex::recent);
  GlobalModels& models = globalModels(context_);
  webConsole_->setVisible(tab == PeerTabIndex::ab && webConsoleOffered(models.ab, models.user));
  tagsToggle_->setVisible(tab == PeerTabIndex::ab);
}

void PeerTabPage::handleTabSelection(int index) {
  if (index < 0 || index >= kPeerTabCount) return;
  if (index != tabs_.currentTab()) tabs_.setCurrentTabCachedPeers({});
  tabs_.setCurrentTab(index);
  loadTab(index, false);
}

void PeerTabPage::tapTab(int index) {
  handleTabSelection(index);
  bridge::runLogged(context_.platformFFI().ffiBind().setLocalUiOption(key(keys::kPeerTabIndex), QString::number(index)),
                    "set_local_ui_option");
}

void PeerTabPage::reloadTab(int index) { loadTab(index, std::nullopt); }

void PeerTabPage::loadTab(int index, std::optional<bool> hint) {
  if (index < 0 || index >= int(tabEntries_.size())) return;
  if (const auto& load = tabEntries_[std::size_t(index)].load) load(hint);
}

std::vector<MenuItemSpec> PeerTabPage::visibilityMenuItems() {
  std::vector<MenuItemSpec> items;
  for (int tab : tabs_.tabOrder()) {
    // A tab this installation does not have is not offered; a hidden one is.
    if (!tabs_.tabEnabled()[tab]) continue;
    PeerTabModel* model = &tabs_;
    MenuItemSpec item = MenuItemSpec::check(
        tabs_.tabTooltip(tab), [model, tab] { return model->tabVisible()[tab]; },
        [model, tab](bool on) -> QCoro::Task<void> {
          model->setTabVisible(tab, on);
          co_return;
        });
    item.enabled = !visibleTabsFixed_;
    // The menu stays open: several tabs may be shown or hidden in one go.
    item.dismissOnClicked = false;
    items.push_back(std::move(item));
  }
  return items;
}

QWidget* PeerTabPage::openVisibilityMenu(QPoint globalPos) {
  if (!setup_.showMenu) return nullptr;
  return setup_.showMenu(this, globalPos, visibilityMenuItems());
}

QCoro::Task<void> PeerTabPage::toggleTagsPanel() {
  bridge::MarovaneImpl& core = context_.platformFFI().ffiBind();
  PeerViewValues& values = peerViewValues(context_);
  std::weak_ptr<bool> alive = alive_;
  const bool hidden = values.hideAbTagsPanel.value();
  const bool custom = bridge::valueOrLog(core.isCustomClient(), false);
  const QString stored = !hidden ? QStringLiteral("Y") : custom ? QStringLiteral("N") : QString();
  co_await bridge::awaitOrLog(core.mainSetLocalOption(key(keys::kHideAbTagsPanel), stored), "main_set_local_option");
  if (alive.expired()) co_return;
  values.hideAbTagsPanel.set(!hidden);
}

SelectionActionsEnvironment PeerTabPage::selectionEnvironment() {
  GlobalModels& models = globalModels(context_);
  std::optional<AddressBookDialogServices> dialogs = AddressBookDialogServices::of(context_);
  std::function<void(const QString&)> toast = dialogs ? dialogs->showToast : std::function<void(const QString&)>();
  return {models.peerTab, models.ab, context_.platformFFI().ffiBind(), translate_, std::move(toast), std::move(dialogs)};
}

}  // namespace marovane::ui
