// The peer tabs' page over the window's tab model: its buttons and their menu, dragging a tab
// along the row, the content's repair, the actions right of the tabs and the selection's bar.

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QTest>

#include "common/widgets/peer_tab_page/hover_action.h"
#include "common/widgets/peer_tab_page/multi_selection_bar.h"
#include "common/widgets/peer_tab_page/peer_tab_page.h"
#include "common/widgets/peer_tab_page/peer_tab_switch_bar.h"
#include "common/widgets/peers_view/peers_view.h"
#include "models/peer_model/peers.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "peer_tabs_fixture.h"

#include <QLabel>

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

class PeerTabPageTest : public PeerTabsTest {
 protected:
  void SetUp() override {
    PeerTabsTest::SetUp();
    host->show();
  }
  void TearDown() override {
    page.reset();
    PeerTabsTest::TearDown();
  }
  // The window's global session and models are made with the first page, after the options a
  // case stores.
  PeerTabPage& make(PeerTabPageSlots slots = {}) {
    page = std::make_unique<PeerTabPage>(*context, pageSetup([](const QString&) {}, std::move(slots)), host.get());
    page->resize(1000, 600);
    page->show();
    return *page;
  }
  // The core's own answer to the view's load comes first; this list replaces it.
  void loadRecent(int count) {
    deliverReplies();
    QStringList objects;
    for (int i = 1; i <= count; ++i) objects << uR"({"id":"%1"})"_s.arg(i);
    const QString list = u"["_s + objects.join(u',') + u"]"_s;
    globalFFI(*context)->recentPeersModel().loadPeers({{u"name"_s, u"load_recent_peers"_s}, {u"peers"_s, list}});
    deliverReplies();
    deliverReplies();
  }
  QList<int> visibleButtons() {
    QList<int> tabs;
    for (int tab = 0; tab < kPeerTabCount; ++tab) {
      if (page->switchBar()->button(tab)->isVisible()) tabs << tab;
    }
    return tabs;
  }
  QString stored(const char* key) {
    QString value = u"<unset>"_s;
    for (const auto& call : journalCalls("set_local_ui_option")) {
      if (call.value("k", "") == key) value = QString::fromStdString(call.value("v", ""));
    }
    return value;
  }
  void rightPress(QWidget* widget) { QTest::mousePress(widget, Qt::RightButton, {}, widget->rect().center()); }

  std::unique_ptr<PeerTabPage> page;
};

TEST_F(PeerTabPageTest, TheButtonsFollowTheShownTabsAndATapIsStored) {
  auto set = settle(bridge.setLocalUiOption(u"peer-card-ui-type"_s, u"1"_s));
  ASSERT_TRUE(pumpUntil([&] { return set->done; }));
  auto hide = settle(bridge.mainSetLocalOption(u"hideAbTagsPanel"_s, u"Y"_s));
  ASSERT_TRUE(pumpUntil([&] { return hide->done; }));
  make();
  EXPECT_EQ(peerViewValues(*context).peerCardUiType.value(), int(PeerUiType::tile)) << "the layout as left";
  EXPECT_TRUE(peerViewValues(*context).hideAbTagsPanel.value());
  EXPECT_EQ(visibleButtons(), (QList<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(page->switchBar()->button(0)->selected());
  EXPECT_EQ(page->switchBar()->button(3)->toolTip(), u"Address book"_s);
  EXPECT_EQ(page->switchBar()->button(3)->accessibleName(), u"Address book"_s);

  PeerTabModel& tabs = models().peerTab;
  tabs.setTabVisible(2, false);
  tabs.reorder(3, 0);
  EXPECT_EQ(visibleButtons(), (QList<int>{0, 1, 3, 4}));
  EXPECT_EQ(page->switchBar()->shownTabs(), (QList<int>{4, 0, 1, 3}));
  EXPECT_LT(page->switchBar()->button(4)->x(), page->switchBar()->button(0)->x());

  QTest::mouseClick(page->switchBar()->button(1), Qt::LeftButton);
  EXPECT_EQ(tabs.currentTab(), 1);
  EXPECT_TRUE(page->switchBar()->button(1)->selected());
  EXPECT_FALSE(page->switchBar()->button(0)->selected());
  EXPECT_EQ(page->views()->shownTab(), PeerTabIndex::fav);
  ASSERT_TRUE(pumpUntil([&] { return stored("peer-tab-index") == u"1"_s; }));

  // A current tab fixed by the build ignores taps.
  queueAnswer("main_is_option_fixed", true);
  QTest::mouseClick(page->switchBar()->button(0), Qt::LeftButton);
  EXPECT_EQ(tabs.currentTab(), 1);
}

TEST_F(PeerTabPageTest, TheMenuListsTheTabsThisInstallationHasAndStaysOpen) {
  auto set = settle(bridge.mainSetLocalOption(u"disable-discovery-panel"_s, u"Y"_s));
  ASSERT_TRUE(pumpUntil([&] { return set->done; }));
  make();
  EXPECT_EQ(visibleButtons(), (QList<int>{0, 1, 3, 4}));
  rightPress(page->switchBar()->button(1));
  ASSERT_EQ(menus.size(), 1u);
  const OpenedMenu& menu = menus.back();
  EXPECT_EQ(menu.labels(), (QStringList{u"Recent sessions"_s, u"Favorites"_s, u"Address book"_s, u"Accessible devices"_s}));
  for (const MenuItemSpec& item : menu.items) {
    EXPECT_EQ(item.kind, MenuItemSpec::Kind::check);
    EXPECT_TRUE(item.checked());
    EXPECT_TRUE(item.enabled);
    EXPECT_FALSE(item.dismissOnClicked) << "several tabs may be toggled in one go";
  }
  auto toggled = settle(menu.item(u"Favorites"_s)->onToggled(false));
  ASSERT_TRUE(pumpUntil([&] { return toggled->done; }));
  EXPECT_FALSE(menu.item(u"Favorites"_s)->checked());
  EXPECT_EQ(visibleButtons(), (QList<int>{0, 3, 4}));
  ASSERT_TRUE(pumpUntil([&] { return stored("peer-tab-visible") == u"[true,false,true,true,true]"_s; }));

  // With "peer-tab-visible" fixed the entries cannot be changed.
  page.reset();
  queueAnswer("main_is_option_fixed", true);
  make();
  rightPress(page->switchBar());
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_FALSE(menus.back().items.front().enabled);
}

TEST_F(PeerTabPageTest, WithNoTabShownBothAreasOfferTheMenu) {
  make();
  for (int tab = 0; tab < kPeerTabCount; ++tab) models().peerTab.setTabVisible(tab, false);
  EXPECT_TRUE(visibleButtons().isEmpty());
  EXPECT_EQ(page->views()->content(), nullptr);
  EXPECT_EQ(page->views()->shownTab(), std::nullopt);
  ASSERT_TRUE(page->views()->emptyArea()->isVisible());
  rightPress(page->views()->emptyArea());
  rightPress(page->switchBar());
  EXPECT_EQ(menus.size(), 2u);

  // Showing one tab again makes it current.
  auto shown = settle(menus.back().item(u"Discovered"_s)->onToggled(true));
  ASSERT_TRUE(pumpUntil([&] { return shown->done; }));
  EXPECT_EQ(models().peerTab.currentTab(), 2);
  EXPECT_EQ(page->views()->shownTab(), PeerTabIndex::lan);
}

TEST_F(PeerTabPageTest, DraggingAButtonMovesItsTabAmongTheShownOnes) {
  make();
  models().peerTab.setTabVisible(2, false);
  PeerTabSwitchBar* bar = page->switchBar();
  PeerTabButton* dragged = bar->button(4);
  // The pointer in the bar's coordinates, told to the button wherever it has moved to.
  const QPoint grab = dragged->mapTo(bar, dragged->rect().center());
  const auto at = [&](int dx) { return dragged->mapFrom(bar, grab - QPoint(dx, 0)); };
  QTest::mousePress(dragged, Qt::LeftButton, {}, at(0));
  // From the last place to the second, past the middle of the first button.
  for (int dx = 8; dx <= 2 * PeerTabButton::kWidth + 4; dx += 8) QTest::mouseMove(dragged, at(dx));
  ASSERT_TRUE(bar->dragX().has_value());
  QTest::mouseRelease(dragged, Qt::LeftButton, {}, at(2 * PeerTabButton::kWidth + 4));
  EXPECT_EQ(models().peerTab.tabOrder(), (std::array<int, kPeerTabCount>{0, 4, 1, 2, 3}));
  EXPECT_EQ(page->switchBar()->shownTabs(), (QList<int>{0, 4, 1, 3}));
  EXPECT_EQ(models().peerTab.currentTab(), 0) << "a drag is no tap";
  ASSERT_TRUE(pumpUntil([&] { return stored("peer-tab-order") == u"[0,4,1,2,3]"_s; }));
}

TEST_F(PeerTabPageTest, ACurrentTabThatIsNotShownIsRepairedOnTheNextTurn) {
  make();
  PeerTabModel& tabs = models().peerTab;
  tabs.setTabVisible(0, false);
  tabs.setTabVisible(2, false);
  EXPECT_EQ(tabs.currentTab(), 1);
  tabs.setCurrentTab(2);
  EXPECT_EQ(page->views()->shownTab(), PeerTabIndex::recent) << "the first entry's view until the repair";
  QCoreApplication::processEvents();
  EXPECT_EQ(tabs.currentTab(), 1);
  EXPECT_EQ(page->views()->shownTab(), PeerTabIndex::fav);
}

TEST_F(PeerTabPageTest, TappingTheCurrentTabKeepsItsShownPeers) {
  make();
  loadRecent(3);
  ASSERT_EQ(models().peerTab.currentTabCachedPeers().size(), 3);
  page->tapTab(0);
  deliverReplies();
  EXPECT_EQ(models().peerTab.currentTabCachedPeers().size(), 3);
  page->tapTab(1);
  deliverReplies();
  EXPECT_TRUE(models().peerTab.currentTabCachedPeers().isEmpty());
}

TEST_F(PeerTabPageTest, TheActionsRightOfTheTabsFollowTheCurrentTab) {
  struct Case {
    int tab;
    bool abRefresh, groupRefresh, sort, webConsole, tags;
  };
  const Case cases[] = {
      {0, false, false, false, false, false}, {1, false, false, true, false, false}, {2, false, false, true, false, false},
      {3, true, false, true, true, true},     {4, false, true, true, false, false},
  };
  logIn();
  putBook(kPersonalAbName, {});
  std::map<PeerTabIndex, std::function<void()>> reloads;
  PeerTabPageSlots slots;
  slots.searchBar = [](QWidget* parent) { return new QWidget(parent); };
  slots.refreshButton = [&reloads](PeerTabIndex tab, std::function<void()> reload, QWidget* parent) -> QWidget* {
    reloads[tab] = std::move(reload);
    auto* button = new QWidget(parent);
    button->setObjectName(tab == PeerTabIndex::ab ? u"abRefresh"_s : u"groupRefresh"_s);
    return button;
  };
  slots.layoutMenu = [](QWidget* parent) { return new QWidget(parent); };
  slots.sortMenu = [](QWidget* parent) {
    auto* sort = new QWidget(parent);
    sort->setObjectName(u"sortMenu"_s);
    return sort;
  };
  make(std::move(slots));
  EXPECT_EQ(reloads.size(), 2u);
  auto shown = [this](const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name))->isVisible(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    page->tapTab(c.tab);
    EXPECT_EQ(shown("abRefresh"), c.abRefresh);
    EXPECT_EQ(shown("groupRefresh"), c.groupRefresh);
    EXPECT_EQ(shown("sortMenu"), c.sort) << "the recent sessions keep the core's order";
    EXPECT_EQ(page->webConsoleButton()->isVisible(), c.webConsole);
    EXPECT_EQ(page->tagsToggle()->isVisible(), c.tags);
  }

  // The select button needs peers to select.
  page->tapTab(0);
  deliverReplies();
  EXPECT_FALSE(page->selectButton()->isVisible());
  loadRecent(2);
  EXPECT_TRUE(page->selectButton()->isVisible());
  peerViewValues(*context).peerSearchText.set(u"no such peer"_s);
  deliverReplies();
  EXPECT_FALSE(page->selectButton()->isVisible());
}

TEST_F(PeerTabPageTest, TheTagsToggleStoresTheChoiceBeforeItFlips) {
  logIn();
  putBook(kPersonalAbName, {});
  make();
  page->tapTab(3);
  PeerViewValues& values = peerViewValues(*context);
  EXPECT_TRUE(page->tagsToggle()->showsBackground()) << "lit while the panel shows";
  QTest::mouseClick(page->tagsToggle(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return values.hideAbTagsPanel.value(); }));
  EXPECT_FALSE(page->tagsToggle()->showsBackground());
  QTest::mouseClick(page->tagsToggle(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return !values.hideAbTagsPanel.value(); }));
  QStringList storedValues;
  for (const auto& call : journalCalls("main_set_local_option")) {
    if (call.value("key", "") == "hideAbTagsPanel") storedValues << QString::fromStdString(call.value("value", "?"));
  }
  EXPECT_EQ(storedValues, (QStringList{u"Y"_s, QString()}));
}

TEST_F(PeerTabPageTest, TheSelectionBarCountsAndOffersTheTabsActions) {
  make();
  loadRecent(3);
  PeerTabModel& tabs = models().peerTab;
  EXPECT_EQ(page->selectionBar(), nullptr) << "no selection yet, no bar built for it";
  QTest::mouseClick(page->selectButton(), Qt::LeftButton);
  ASSERT_TRUE(tabs.multiSelectionMode());
  MultiSelectionBar* bar = page->selectionBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(page->shownBar(), bar);
  EXPECT_FALSE(bar->deleteButton()->isVisible()) << "nothing selected, nothing to act on";
  EXPECT_EQ(bar->countLabel()->text(), u"0 Selected"_s);

  const QList<Peer> shownPeers = tabs.currentTabCachedPeers();
  tabs.select(shownPeers[0]);
  tabs.select(shownPeers[2]);
  EXPECT_EQ(bar->countLabel()->text(), u"2 Selected"_s);
  EXPECT_TRUE(bar->deleteButton()->isVisible());
  EXPECT_TRUE(bar->favoritesButton()->isVisible());
  EXPECT_FALSE(bar->addressBookButton()->isVisible()) << "no account, no book";
  EXPECT_FALSE(bar->tagsButton()->isVisible());
  EXPECT_TRUE(bar->selectAllButton()->isVisible());
  tabs.select(shownPeers[1]);
  EXPECT_FALSE(bar->selectAllButton()->isVisible()) << "every shown peer is selected";
  tabs.select(shownPeers[1]);
  EXPECT_TRUE(bar->selectAllButton()->isVisible());
  QTest::mouseClick(bar->selectAllButton(), Qt::LeftButton);
  EXPECT_EQ(tabs.selectedPeers().size(), 3);

  QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(tabs.multiSelectionMode());
  EXPECT_TRUE(tabs.selectedPeers().isEmpty());
  EXPECT_NE(page->shownBar(), bar);
}

}  // namespace
}  // namespace marovane::ui::testing
