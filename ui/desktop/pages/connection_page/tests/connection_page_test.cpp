// The connection card: the suggestion panel's heights, the options menu's entries, and typing
// that regroups the ID and lists the matching peers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "common/window_context/window_context.h"
#include "desktop/pages/connection_page/connection_page.h"
#include "desktop/pages/connection_page/connection_page_state.h"
#include "common/widgets/peer_tab_page/peer_tab_page.h"
#include "common/widgets/peers_view/peer_tab_views.h"
#include "common/widgets/peers_view/peers_view.h"
#include "common/widgets/peers_view/shown_peers_model.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

TEST(ConnectionPageHeightsTest, PanelHeightsByCount) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 52}, {2, 100}, {3, 146}, {4, 193}, {5, 200}, {30, 200}};
  for (const auto& [count, height] : cases) EXPECT_EQ(suggestionPanelHeight(count), height) << count;
}

class ConnectionPageTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(time.clock());
    ASSERT_TRUE(context);
    initGlobalFFI(*context);
    page = std::make_unique<ConnectionPage>(*context);
    page->resize(800, 600);
    page->show();
  }
  void TearDown() override {
    page.reset();
    context.reset();
    StandinTest::TearDown();
  }
  ManualClock time;
  std::unique_ptr<WindowContext> context;
  std::unique_ptr<ConnectionPage> page;
};

TEST_F(ConnectionPageTest, TheOptionsMenuOffersEachKindAndRequestApproval) {
  QMenu* menu = page->openOptionsMenu(QPoint(0, 0));
  QStringList labels;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    labels << action->text();
    if (action->menu()) {
      for (QAction* inner : action->menu()->actions()) labels << u"> "_s + inner->text();
    }
  }
  EXPECT_EQ(labels, QStringList({u"Transfer file"_s, u"View camera"_s, u"Terminal (beta)"_s, u"TCP tunneling"_s,
                                 u"Request approval"_s, u"> Connect"_s, u"> Transfer file"_s, u"> View camera"_s,
                                 u"> Terminal (beta)"_s, u"> TCP tunneling"_s}));
  EXPECT_TRUE(page->state().connectMenuOpen().value());
  menu->close();
  EXPECT_FALSE(page->state().connectMenuOpen().value());
}

TEST_F(ConnectionPageTest, TheOptionsMenuOpensWhereThePointerWentDownOnItsButton) {
  auto* button = page->findChild<QToolButton*>(u"connectOptions"_s);
  ASSERT_NE(button, nullptr);
  for (const QPoint at : {QPoint(4, 6), QPoint(20, 22)}) {
    SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
    QTest::mousePress(button, Qt::LeftButton, {}, at);
    QMenu* menu = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
      for (QMenu* open : page->findChildren<QMenu*>()) {
        if (open->isVisible() && open->parentWidget() == page.get()) menu = open;
      }
      return menu != nullptr;
    }));
    EXPECT_EQ(menu->pos(), button->mapToGlobal(at));
    QTest::mouseRelease(button, Qt::LeftButton, {}, at);
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// An ID can be typed as soon as the home page shows, without a click on the field first; once
// the user has put the keys elsewhere, showing the page again leaves them there.
TEST_F(ConnectionPageTest, TheIdFieldHasTheKeysWhenThePageFirstShows) {
  ASSERT_TRUE(pumpUntil([&] { return page->focusWidget() == page->idField(); }));
  QWidget* other = page->findChild<QToolButton*>(u"connectOptions"_s);
  ASSERT_NE(other, nullptr);
  other->setFocusPolicy(Qt::StrongFocus);
  other->setFocus();
  page->hide();
  page->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(page->focusWidget(), other);
}

// As in the main window, which is up and active before its home page shows in it: nothing took
// the keys when the window came up, and the page's ID field takes them when it shows.
TEST_F(ConnectionPageTest, TheIdFieldHasTheKeysWhenThePageShowsInAWindowAlreadyActive) {
  page.reset();
  QWidget window;
  window.resize(800, 600);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &window; }));
  ASSERT_EQ(window.focusWidget(), nullptr);
  auto* shown = new ConnectionPage(*context, &window);
  shown->resize(800, 600);
  shown->show();
  EXPECT_TRUE(pumpUntil([&] { return window.focusWidget() == shown->idField(); }));
}

// The field's hint stands where the ID goes only while the user is not typing there.
TEST_F(ConnectionPageTest, TheIdFieldsHintShowsOnlyWhileTheFieldHasNoFocus) {
  page->activateWindow();
  ASSERT_TRUE(pumpUntil([&] { return page->idField()->hasFocus(); }));
  EXPECT_EQ(page->idField()->placeholderText(), QString());
  QWidget* other = page->findChild<QToolButton*>(u"connectOptions"_s);
  ASSERT_NE(other, nullptr);
  other->setFocusPolicy(Qt::StrongFocus);
  other->setFocus();
  EXPECT_EQ(page->idField()->placeholderText(), u"Enter Remote ID"_s);
  page->idField()->setFocus();
  EXPECT_EQ(page->idField()->placeholderText(), QString());
}

TEST_F(ConnectionPageTest, TypingRegroupsTheIdAndListsMatchingPeers) {
  globalFFI(*context)->recentPeersModel().loadPeers(
      {{u"name"_s, u"load_recent_peers"_s}, {u"peers"_s, uR"([{"id":"123456"},{"id":"999","alias":"Lab 12"}])"_s}});
  page->idField()->setFocus();
  page->state().onFocusChanged(true);
  QTest::keyClicks(page->idField(), u"12"_s);
  EXPECT_EQ(page->idField()->text(), u"12"_s);
  EXPECT_EQ(page->state().idController().text(), u"12"_s);
  ASSERT_EQ(page->state().suggestions.size(), 2);
  QTest::keyClicks(page->idField(), u"34"_s);
  EXPECT_EQ(page->idField()->text(), u"1 234"_s);
  EXPECT_EQ(page->state().suggestions.size(), 1);
}

TEST_F(ConnectionPageTest, ThePeerTabsPaneShowsTheCurrentTabsCardsAndStoresATappedTab) {
  globalFFI(*context)->recentPeersModel().loadPeers(
      {{u"name"_s, u"load_recent_peers"_s}, {u"peers"_s, uR"([{"id":"123456789"},{"id":"999","alias":"Lab"}])"_s}});
  PeerTabViews* tabs = page->peerTabViews();
  ASSERT_NE(tabs->currentView(), nullptr);
  EXPECT_EQ(tabs->currentView()->tab(), PeerTabIndex::recent);
  EXPECT_EQ(tabs->currentView()->shownModel().rowCount(), 2);

  page->peerTabPage()->tapTab(1);
  ASSERT_NE(tabs->currentView(), nullptr);
  EXPECT_EQ(tabs->currentView()->tab(), PeerTabIndex::fav);
  ASSERT_TRUE(pumpUntil([] { return !journalCalls("main_load_fav_peers").empty(); }));
  ASSERT_TRUE(pumpUntil([] {
    for (const auto& call : journalCalls("set_local_ui_option")) {
      if (call.value("k", "") == "peer-tab-index" && call.value("v", "") == "1") return true;
    }
    return false;
  }));
}

}  // namespace
}  // namespace marovane::ui::testing
