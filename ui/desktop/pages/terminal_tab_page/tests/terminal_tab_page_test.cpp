// The terminal window's tab page: its tab keys, which window claims a peer, restored terminals
// and the way out that closeConnection takes.

#include <gtest/gtest.h>

#include "desktop/screen/terminal_tab_page.h"
#include "tab_page_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(TerminalTabKeyTest, SplitsAtTheLastUnderscore) {
  struct Case {
    QString key;
    std::optional<QString> peer;
    int terminal;
  };
  const Case cases[] = {
      {u"123_2"_s, u"123"_s, 2},     {u"12_3_1"_s, u"12_3"_s, 1}, {u"_1"_s, std::nullopt, 0},
      {u"123"_s, std::nullopt, 0},   {u"123_x"_s, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    const auto parsed = parseTerminalTabKey(c.key);
    ASSERT_EQ(parsed.has_value(), c.peer.has_value());
    if (!parsed) continue;
    EXPECT_EQ(parsed->peerId, *c.peer);
    EXPECT_EQ(parsed->terminalId, c.terminal);
    EXPECT_EQ(terminalTabKey(parsed->peerId, parsed->terminalId), c.key);
  }
}

TEST_F(TabPageTest, TerminalWindowClaimsThePeerOfItsSelectedTab) {
  struct Case {
    const char* windowPeer;
    const char* asked;
    bool claims;
  };
  const Case cases[] = {
      {"123", "123", true}, {"123", "12", false}, {"12_3", "12_3", true}, {"12_3", "12", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.windowPeer) + " asked " + c.asked);
    raised.clear();
    QJsonObject arguments;
    arguments.insert(u"id"_s, QString::fromUtf8(c.windowPeer));
    TerminalTabPage page(*context, arguments, hooks());
    EXPECT_EQ(call("active_session", jsonText(c.asked)), QJsonValue(c.claims));
    EXPECT_EQ(raised.size(), c.claims ? 1u : 0u);
  }

  // Only the selected tab counts.
  TerminalTabPage page(*context, json(R"({"id":"123"})"), hooks());
  call("new_terminal", jsonText(R"({"id":"456"})"));
  EXPECT_EQ(page.tabKeys(), (QStringList{u"123_1"_s, u"456_2"_s}));
  EXPECT_EQ(call("active_session", jsonText("123")), QJsonValue(false));
  page.controller().jumpTo(0);
  EXPECT_EQ(call("active_session", jsonText("123")), QJsonValue(true));
}

TEST_F(TabPageTest, NewTerminalsCountOnUnlessGivenANumber) {
  TerminalTabPage page(*context, json(R"({"id":"123","terminalId":7})"), hooks());
  EXPECT_EQ(page.nextTerminalId(), 1);
  EXPECT_TRUE(call("new_terminal", jsonText(R"({"id":"123"})")).isUndefined());
  call("new_terminal", jsonText(R"({"id":"123"})"));
  call("new_terminal", jsonText(R"({"id":"123","terminalId":7})"));
  EXPECT_EQ(page.tabKeys(), (QStringList{u"123_7"_s, u"123_1"_s, u"123_2"_s}));
  EXPECT_EQ(page.controller().state().selected, 0);
  EXPECT_EQ(raised, (std::vector<int>{kWindowId, kWindowId, kWindowId}));
  EXPECT_EQ(page.controller().state().tabs.at(1).label, u"123 #1"_s);
}

TEST_F(TabPageTest, RestoredTerminalsJoinAPeerThatIsShown) {
  TerminalTabPage page(*context, json(R"({"id":"123"})"), hooks());
  call("restore_terminal_sessions", jsonText(R"({"peer_id":"456","persistent_sessions":[1,2]})"));
  EXPECT_EQ(page.tabKeys(), QStringList{u"123_1"_s});  // no seed tab for 456

  call("restore_terminal_sessions", jsonText(R"({"peer_id":"123","persistent_sessions":[4,1,2,"x"]})"));
  EXPECT_EQ(page.tabKeys(), (QStringList{u"123_1"_s, u"123_2"_s, u"123_4"_s}));
  EXPECT_EQ(page.nextTerminalId(), 5);

  // Without a peer the selected tab's peer is meant.
  call("restore_terminal_sessions", jsonText(R"({"persistent_sessions":[3]})"));
  EXPECT_TRUE(page.tabKeys().contains(u"123_3"_s));
  call("restore_terminal_sessions", jsonText("not json"));
  EXPECT_EQ(page.controller().length(), 4);
}

TEST_F(TabPageTest, ConnectionEndClosesAllTerminalsAndTheWindow) {
  TerminalTabPage page(*context, json(R"({"id":"123","windowId":5})"), hooks());
  call("new_terminal", jsonText(R"({"id":"123"})"));
  ASSERT_TRUE(page.controller().onCloseWindow);
  page.controller().onCloseWindow();
  EXPECT_EQ(page.controller().length(), 0);
  EXPECT_EQ(window->closeCount, 1);
  EXPECT_EQ(window->hideCount, 0);  // dropped all at once: the close handling hides the window

  context->setCurrentWindowId(42);
  TerminalTabPage orphan(*context, json(R"({"id":"123"})"), hooks());
  EXPECT_THROW(orphan.controller().onCloseWindow(), MultiWindowError);
}

}  // namespace
}  // namespace marovane::ui::testing
