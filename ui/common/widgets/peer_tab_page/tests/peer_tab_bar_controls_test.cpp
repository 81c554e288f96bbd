// The controls of the peer tabs' bar: the search opening into its field and closing with the
// search cleared, the layout and sort menus and what they store, the refresh button's turns on
// the window's clock, the layout read at start, and the refresh that pulls the books again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "common/widgets/peer_tab_page/hover_action.h"
#include "common/widgets/peer_tab_page/peer_search_bar.h"
#include "common/widgets/peer_tab_page/peer_tab_bar_controls.h"
#include "common/widgets/peer_tab_page/peer_tab_page.h"
#include "common/widgets/peer_tab_page/peer_view_dropdowns.h"
#include "common/widgets/peer_tab_page/refresh_widget.h"
#include "common/widgets/peer_tab_page/peer_tab_switch_bar.h"
#include "loopback_http_server.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "orlena_theme/my_theme.h"
#include "peer_tabs_fixture.h"
#include "testing/ink_reading.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

QStringList labelsOf(const std::vector<MenuItemSpec>& items) {
  QStringList labels;
  for (const MenuItemSpec& item : items) {
    QString label = item.label;
    if (item.checked && item.checked()) label += u" [checked]"_s;
    if (!item.enabled) label += u" [disabled]"_s;
    labels << label;
  }
  return labels;
}

class PeerTabBarControlsTest : public PeerTabsTest {
 protected:
  void SetUp() override {
    PeerTabsTest::SetUp();
    host->show();
  }
  PeerViewValues& values() { return peerViewValues(*context); }
  PeerViewMenuEnvironment menuEnvironment() {
    return {values(),
            [this](QString key, QString value) -> QCoro::Task<void> {
              stored << key + u'=' + value;
              co_return;
            },
            [this](const QString& key) { return fixed.contains(key); },
            [](const QString& text) { return text; },
            recordMenus()};
  }
  void run(QCoro::Task<void> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  }
  // The page over the window's peer models with the window's own controls, shown in the host.
  std::unique_ptr<PeerTabPage> showPage() {
    auto page = std::make_unique<PeerTabPage>(*context, pageSetup({}, peerTabPageSlots(*context, recordMenus())), host.get());
    page->resize(1000, 600);
    page->show();
    return page;
  }

  QStringList stored;
  QStringList fixed;
};

TEST_F(PeerTabBarControlsTest, TheSearchOpensIntoItsFieldAndClosesClearingTheSearch) {
  PeerSearchBar bar(values(), [](const QString& text) { return text; }, false, host.get());
  bar.show();
  QApplication::setActiveWindow(host.get());
  EXPECT_FALSE(bar.expanded());
  EXPECT_EQ(bar.searchButton()->toolTip(), u"Search"_s);
  QTest::mouseClick(bar.searchButton(), Qt::LeftButton);
  ASSERT_TRUE(bar.expanded());
  EXPECT_TRUE(bar.field()->hasFocus());
  EXPECT_TRUE(bar.focused().value());
  EXPECT_TRUE(bar.field()->placeholderText().isEmpty()) << "the hint shows only without the focus";
  QTest::keyClicks(bar.field(), u"la"_s);
  EXPECT_EQ(values().peerSearchText.value(), u"la"_s) << "each keystroke filters";
  QTest::keyClicks(bar.field(), u"b"_s);
  EXPECT_EQ(values().peerSearchText.value(), u"lab"_s);
  QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
  EXPECT_FALSE(bar.expanded());
  EXPECT_TRUE(values().peerSearchText.value().isEmpty());
  EXPECT_TRUE(bar.field()->text().isEmpty());
}

TEST_F(PeerTabBarControlsTest, TheLayoutMenuStoresTheChoiceAndClosesUnlessFixed) {
  PeerViewDropdown chooser(menuEnvironment(), host.get());
  std::vector<MenuItemSpec> items = chooser.menuItems();
  EXPECT_EQ(labelsOf(items), (QStringList{u"Change view [disabled]"_s, u"Big tiles [checked]"_s, u"Small tiles"_s, u"List"_s}));
  EXPECT_EQ(items[3].icon, LineIcon::listView);
  EXPECT_EQ(items[1].height, 36);
  EXPECT_TRUE(items[3].dismissOnClicked);
  run(items[3].onToggled(true));
  EXPECT_EQ(values().peerCardUiType.value(), int(PeerUiType::list));
  EXPECT_EQ(stored, QStringList{u"peer-card-ui-type=2"_s});
  EXPECT_EQ(labelsOf(chooser.menuItems())[3], u"List [checked]"_s);
  fixed << u"peer-card-ui-type"_s;
  for (const MenuItemSpec& item : chooser.menuItems()) EXPECT_FALSE(item.enabled) << item.label.toStdString();
  // The menu opens where the press landed.
  QTest::mouseClick(chooser.button(), Qt::LeftButton);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].at, chooser.button()->mapToGlobal(chooser.button()->rect().center()));
}

TEST_F(PeerTabBarControlsTest, TheSortMenuRepairsAStrangeOrderAndStaysOpen) {
  values().peerSort().set(u"Colour"_s);
  PeerSortDropdown chooser(menuEnvironment(), host.get());
  EXPECT_EQ(values().peerSort().value(), u"Remote ID"_s);
  ASSERT_TRUE(pumpUntil([this] { return !stored.isEmpty(); }));
  EXPECT_EQ(stored, QStringList{u"peer-sorting=Remote ID"_s});
  std::vector<MenuItemSpec> items = chooser.menuItems();
  EXPECT_EQ(labelsOf(items), (QStringList{u"Sort by [disabled]"_s, u"Remote ID [checked]"_s, u"Remote Host"_s, u"Username"_s,
                                          u"Status"_s}));
  EXPECT_FALSE(items[2].dismissOnClicked);
  run(items[2].onToggled(true));
  EXPECT_EQ(values().peerSort().value(), u"Remote Host"_s);
  EXPECT_EQ(stored.last(), u"peer-sorting=Remote Host"_s);
}

TEST_F(PeerTabBarControlsTest, TheRefreshTurnsOnTheWindowsClockWhileTheLoadLasts) {
  auto spinning = std::make_shared<ObservableFlag>();
  QStringList order;
  RefreshWidget* button = nullptr;
  RefreshWidget refresh([&] { order << u"action after %1 turns"_s.arg(button->turns()); },
                        {.icon = LineIcon::refresh, .size = 18}, spinning, time.clock(), host.get());
  button = &refresh;
  refresh.show();
  QTest::mouseClick(&refresh, Qt::LeftButton);
  EXPECT_EQ(order, QStringList{u"action after 1 turns"_s}) << "the turn starts before the action";
  time.advance(100ms);
  EXPECT_GT(refresh.shownTurns(), 0.2);
  EXPECT_LT(refresh.shownTurns(), 0.8);
  time.advance(150ms);
  EXPECT_EQ(refresh.shownTurns(), 1.0);
  EXPECT_FALSE(refresh.turning());

  // A load turns it once when it starts and again after every finished turn while it lasts.
  spinning->set(true);
  time.advance(1000ms);
  EXPECT_TRUE(refresh.turning());
  EXPECT_GE(refresh.turns(), 5.0);
  spinning->set(false);
  time.advance(400ms);
  EXPECT_FALSE(refresh.turning());
  EXPECT_EQ(refresh.shownTurns(), refresh.turns()) << "it stops upright";
  EXPECT_EQ(refresh.turns(), std::floor(refresh.turns()));
}

TEST_F(PeerTabBarControlsTest, TheStoredLayoutIsReadWhenThePageIsMade) {
  struct Case {
    QString stored;
    PeerUiType before;
    PeerUiType after;
  };
  const Case cases[] = {
      {u"1"_s, PeerUiType::grid, PeerUiType::tile},
      {u"7"_s, PeerUiType::grid, PeerUiType::list},
      {u"0"_s, PeerUiType::list, PeerUiType::grid},
      {QString(), PeerUiType::tile, PeerUiType::tile},
      // Only the program writes it; anything else counts as unset.
      {u"wide"_s, PeerUiType::tile, PeerUiType::tile},
  };
  if (!globalFFI(*context)) initGlobalFFI(*context);
  for (const Case& c : cases) {
    run(bridge.setLocalUiOption(u"peer-card-ui-type"_s, c.stored));
    values().peerCardUiType.set(int(c.before));
    PeerTabPage page(*context, pageSetup({}, {}), host.get());
    EXPECT_EQ(values().peerCardUiType.value(), int(c.after)) << c.stored.toStdString();
  }
}

// The tabs and the bar's marks take the look in effect, as a window that starts dark takes it
// after its pages were built, and again after a change of theme: each reads on the page.
TEST_F(PeerTabBarControlsTest, TheTabsAndTheBarsMarksTakeTheThemeInEffect) {
  MyTheme& theme = context->theme();
  theme.follow(host.get());
  const std::unique_ptr<PeerTabPage> page = showPage();
  for (ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
    SCOPED_TRACE(themeModeName(mode).toStdString());
    theme.apply(mode);
    const ThemeData& look = mode == ThemeMode::dark ? MyTheme::darkTheme() : MyTheme::lightTheme();
    const QColor ground = look.palette.color(QPalette::Window);
    PeerTabButton* current = page->switchBar()->button(0);
    ASSERT_TRUE(current->selected());
    EXPECT_EQ(current->iconColor(), look.tabbar.selectedIconColor);
    const QImage shown = host->grab(QRect(current->mapTo(host.get(), QPoint(0, 0)), current->size())).toImage();
    EXPECT_EQ(shown.pixelColor(current->width() / 2, current->height() - 1), look.tabbar.selectedIconColor) << "the underline";
    for (int tab = 0; tab < kPeerTabCount; ++tab) {
      EXPECT_GE(strongestInk(page->switchBar()->button(tab), ground), kReadableRatio) << "tab " << tab;
    }
    for (HoverAction* action : page->findChildren<HoverAction*>()) {
      if (!action->isVisible()) continue;
      EXPECT_GE(strongestInk(action, ground), kReadableRatio) << action->toolTip().toStdString();
    }
  }
}

// The page with the window's own controls, logged in to a scripted account server.
class PeerTabRefreshTest : public PeerTabBarControlsTest {
 protected:
  void SetUp() override {
    PeerTabBarControlsTest::SetUp();
    run(bridge.mainSetOption(u"api-server"_s, server.url("").toString()));
    run(bridge.mainSetLocalOption(u"access_token"_s, u"tok"_s));
    server.setReplyFor("/api/ab/personal", LoopbackHttpServer::Reply::with(200, R"({"guid":"g1"})"));
    server.setReplyFor("/api/ab/settings", LoopbackHttpServer::Reply::with(200, R"({"max_peer_one_ab":0})"));
    server.setReplyFor("/api/ab/shared/profiles", LoopbackHttpServer::Reply::with(200, R"({"total":0,"data":[]})"));
    server.setReply(LoopbackHttpServer::Reply::with(200, R"({"total":0,"data":[]})"));
    logIn();
    page = showPage();
  }
  void TearDown() override {
    page.reset();
    PeerTabBarControlsTest::TearDown();
  }
  int personalPulls() const {
    int count = 0;
    for (const auto& request : server.requests()) count += request.target == "/api/ab/personal" ? 1 : 0;
    return count;
  }
  bool settled() {
    return pumpUntil([this] { return !models().ab.pulling(); }, 10s, [this] { time.advance(100ms); });
  }

  LoopbackHttpServer server;
  std::unique_ptr<PeerTabPage> page;
};

TEST_F(PeerTabRefreshTest, RefreshPullsTheBooksAgainAndChoosingTheTabDoesNot) {
  page->tapTab(int(PeerTabIndex::ab));
  ASSERT_TRUE(pumpUntil([this] { return personalPulls() == 1; }, 10s, [this] { time.advance(100ms); }));
  ASSERT_TRUE(settled());
  page->tapTab(int(PeerTabIndex::recent));
  page->tapTab(int(PeerTabIndex::ab));
  ASSERT_TRUE(settled());
  EXPECT_EQ(personalPulls(), 1) << "an unforced pull once the books were pulled does nothing";
  auto* refresh = page->findChild<RefreshWidget*>(u"abRefresh"_s);
  ASSERT_NE(refresh, nullptr);
  ASSERT_TRUE(refresh->isVisible());
  EXPECT_EQ(refresh->toolTip(), u"Refresh"_s);
  QTest::mouseClick(refresh, Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([this] { return personalPulls() == 2; }, 10s, [this] { time.advance(100ms); }));
  EXPECT_GE(refresh->turns(), 1.0);
  EXPECT_FALSE(page->findChild<RefreshWidget*>(u"groupRefresh"_s)->isVisible());
}

}  // namespace
}  // namespace marovane::ui::testing
