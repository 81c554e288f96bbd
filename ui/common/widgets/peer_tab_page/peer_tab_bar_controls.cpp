#include "common/widgets/peer_tab_page/peer_tab_bar_controls.h"


#include "base/observable_values.h"
#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/translate/translate.h"
#include "common/view_elements/line_icons.h"
#include "common/widgets/address_book/ab_tag_menu_entries.h"
#include "common/widgets/my_group/my_group.h"
#include "common/widgets/my_group/my_group_peer_view.h"
#include "common/widgets/peer_tab_page/peer_search_bar.h"
#include "common/widgets/peer_tab_page/peer_view_dropdowns.h"
#include "common/widgets/peer_tab_page/refresh_widget.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/ab_model/ab_model.h"
#include "models/global_models/global_models.h"
#include "models/group_model/group_model.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

namespace {

constexpr int kIconPx = 18;

// The refresh icon upside down, as the bar shows it.
PaletteLineIcon refreshIcon() { return {.icon = LineIcon::refresh, .size = kIconPx, .turn = 180}; }

// Whether the tab's list is loading: the current book's, or the groups'.
std::shared_ptr<ObservableFlag> loadingOf(WindowContext& context, PeerTabIndex tab, QObject* owner) {
  auto flag = std::make_shared<ObservableFlag>();
  GlobalModels& models = globalModels(context);
  if (tab == PeerTabIndex::group) {
    flag->set(models.group.groupLoading.value());
    QObject::connect(&models.group.groupLoading, &ObservableFlag::changed, owner, [flag](bool on) { flag->set(on); });
    return flag;
  }
  AbModel* ab = &models.ab;
  auto following = std::make_shared<QMetaObject::Connection>();
  auto follow = [ab, flag, following, owner] {
    QObject::disconnect(*following);
    BaseAb& book = ab->current();
    flag->set(book.loading.value());
    *following = QObject::connect(&book.loading, &ObservableFlag::changed, owner, [flag](bool on) { flag->set(on); });
  };
  follow();
  QObject::connect(&ab->currentName, &ObservableText::changed, owner, follow);
  QObject::connect(ab, &AbModel::booksChanged, owner, follow);
  return flag;
}

}  // namespace

PeerTabPageSlots peerTabPageSlots(WindowContext& context, ShowPopupMenu showMenu) {
  PlatformFFI& ffi = context.platformFFI();
  WindowContext* window = &context;
  const TranslateText translate = windowTranslate(ffi);
  PeerViewMenuEnvironment menus{peerViewValues(context),
                                [&ffi](QString key, QString value) -> QCoro::Task<void> {
                                  co_await bridge::awaitOrLog(ffi.ffiBind().setLocalUiOption(key, value), "set_local_ui_option");
                                },
                                [&ffi](const QString& key) { return bridge::valueOrLog(ffi.ffiBind().mainIsOptionFixed(key), false); },
                                translate,
                                std::move(showMenu)};
  PeerTabPageSlots slots;
  slots.searchBar = [window, translate](QWidget* parent) -> QWidget* {
    return new PeerSearchBar(peerViewValues(*window), translate, window->stateGlobal().isPortrait(), parent);
  };
  slots.refreshButton = [window, translate](PeerTabIndex tab, std::function<void()> reload, QWidget* parent) -> QWidget* {
    auto* owner = new QObject;
    std::shared_ptr<ObservableFlag> loading = loadingOf(*window, tab, owner);
    auto* button = new RefreshWidget(std::move(reload), refreshIcon(), loading, window->clock(), parent);
    owner->setParent(button);
    button->setObjectName(tab == PeerTabIndex::ab ? QStringLiteral("abRefresh") : QStringLiteral("groupRefresh"));
    showTranslatedToolTip(button, QStringLiteral("Refresh"), translate);
    return button;
  };
  slots.layoutMenu = [menus](QWidget* parent) -> QWidget* { return new PeerViewDropdown(menus, parent); };
  slots.sortMenu = [menus](QWidget* parent) -> QWidget* { return new PeerSortDropdown(menus, parent); };
  slots.groupPanel = [window](PeerTabViews& views, QWidget* parent) -> QWidget* {
    GroupModel* group = &globalModels(*window).group;
    MyGroup::Setup setup;
    setup.portrait = window->stateGlobal().isPortrait();
    setup.makePeersView = [&views, group](QWidget* inside) -> PeersView* {
      auto* view = new MyGroupPeerView(views.viewSetup(PeerTabIndex::group), *group, inside);
      views.setCurrentView(view);
      return view;
    };
    return new MyGroup(*window, std::move(setup), parent);
  };
  slots.addressBook = addressBookSlots(context);
  return slots;
}

}  // namespace marovane::ui
