// What the connection card starts, seen from the sessions the main window opens: each entry of
// the options menu with its kind and login method, and a chosen suggestion that only fills the
// field.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "common/widgets/autocomplete/autocomplete_peer_tile.h"
#include "desktop/pages/connection_page/connection_page.h"
#include "desktop/pages/connection_page/connection_page_state.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "window_links_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

class ConnectionPageConnectTest : public WindowLinksTest {
 protected:
  void SetUp() override {
    WindowLinksTest::SetUp();
    initGlobalFFI(*context);
    page = std::make_unique<ConnectionPage>(*context);
    page->resize(800, 600);
    page->show();
    QApplication::setActiveWindow(page.get());
  }
  void TearDown() override {
    page.reset();
    WindowLinksTest::TearDown();
  }
  // The entry of the menu at "Label" or "Submenu > Label".
  static QAction* entry(QMenu* menu, const QString& path) {
    const QStringList parts = path.split(u" > "_s);
    for (QAction* action : menu->actions()) {
      if (action->text() != parts.front()) continue;
      if (parts.size() == 1) return action;
      return action->menu() != nullptr ? entry(action->menu(), parts.mid(1).join(u" > "_s)) : nullptr;
    }
    return nullptr;
  }
  // The one session the main window opened since the last call, as its JSON arguments.
  QJsonObject openedSession() {
    EXPECT_TRUE(pumpUntil([&] { return !sessions.empty(); })) << "no session was opened";
    deliverReplies();
    EXPECT_EQ(sessions.size(), 1u);
    const QJsonObject sent = sessions.empty() ? QJsonObject()
                                              : QJsonDocument::fromJson(sessions.front().arguments.toUtf8()).object();
    sessions.clear();
    return sent;
  }

  std::unique_ptr<ConnectionPage> page;
};

TEST_F(ConnectionPageConnectTest, EachWayToConnectOpensItsKindAndRequestApprovalAsksForApproval) {
  page->state().idController().setText(u"123 456 789"_s);
  struct Case {
    const char* how;  // a menu entry, or "Connect" for the card's button, "Enter" for the field
    int type;         // 1 remote desktop, 2 file transfer, 3 camera, 4 TCP tunnel, 5 terminal
    const char* loginMethod;
  };
  const Case cases[] = {
      {"Connect", 1, ""},
      {"Enter", 1, ""},
      {"Transfer file", 2, ""},
      {"View camera", 3, ""},
      {"Terminal (beta)", 5, ""},
      {"TCP tunneling", 4, ""},
      {"Request approval > Connect", 1, "request-approval"},
      {"Request approval > Transfer file", 2, "request-approval"},
      {"Request approval > View camera", 3, "request-approval"},
      {"Request approval > Terminal (beta)", 5, "request-approval"},
      {"Request approval > TCP tunneling", 4, "request-approval"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const QString how = QString::fromUtf8(c.how);
    if (how == u"Connect"_s) {
      page->findChild<QPushButton*>(u"connectButton"_s)->click();
    } else if (how == u"Enter"_s) {
      QTest::keyClick(page->idField(), Qt::Key_Return);
    } else {
      QMenu* menu = page->openOptionsMenu(QPoint(0, 0));
      QAction* action = entry(menu, how);
      ASSERT_NE(action, nullptr);
      action->trigger();
      menu->close();
    }
    const QJsonObject sent = openedSession();
    EXPECT_EQ(sent.value(u"id"_s).toString(), u"123456789"_s);
    EXPECT_EQ(sent.value(u"type"_s).toInt(), c.type);
    EXPECT_EQ(sent.value(u"loginMethod"_s).toString(), QString::fromUtf8(c.loginMethod));
  }
}

TEST_F(ConnectionPageConnectTest, AChosenSuggestionFillsTheFieldAndConnectsOnlyOnEnter) {
  globalFFI(*context)->recentPeersModel().loadPeers(
      {{u"name"_s, u"load_recent_peers"_s}, {u"peers"_s, uR"([{"id":"123456","alias":"Lab"},{"id":"999"}])"_s}});
  page->idField()->setFocus();
  ASSERT_TRUE(page->idField()->hasFocus());
  QTest::keyClicks(page->idField(), u"Lab"_s);
  ASSERT_TRUE(page->suggestionsVisible());
  const auto tiles = page->findChildren<AutocompletePeerTile*>();
  ASSERT_EQ(tiles.size(), 1);
  QTest::mouseClick(tiles.front(), Qt::LeftButton);

  EXPECT_EQ(page->idField()->text(), u"123 456"_s);
  EXPECT_EQ(page->state().idController().text(), u"123 456"_s);
  EXPECT_FALSE(page->idField()->hasFocus());
  EXPECT_FALSE(page->suggestionsVisible());
  pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_TRUE(sessions.empty()) << "choosing connected";
  EXPECT_TRUE(calls("main_handle_relay_id").empty());

  QTest::keyClick(page->idField(), Qt::Key_Return);
  EXPECT_EQ(openedSession().value(u"id"_s).toString(), u"123456"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
