// The connection manager's half of the server model: its clients and their tabs follow the
// core's events, the window shows, hides and closes by the poll, and login answers and closing
// reach the core.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "cm_test_support.h"
#include "libmarovane_test_controls.h"
#include "models/tab_controller/desktop_tab_controller.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

class ServerModelClientsTest : public CmWindowTest {
 protected:
  QStringList tabKeys() const {
    QStringList keys;
    for (const TabInfo& tab : server->tabController().state().tabs) keys << tab.key;
    return keys;
  }
  QList<int> clientIds() const {
    QList<int> ids;
    for (const Client& client : server->clients().items()) ids << client.id;
    return ids;
  }
  // One poll of the connection-manager window.
  void poll() { run(server->poll()); }
};

TEST_F(ServerModelClientsTest, ClientsAndTabsFollowTheCoresEvents) {
  QSignalSpy changed(server, &ServerModel::changed);
  addConnection(clientJson(7, "Alice", "111"));
  addConnection(clientJson(8, "Bob", "222", {{"authorized", true}}));
  EXPECT_EQ(clientIds(), (QList<int>{7, 8}));
  EXPECT_EQ(tabKeys(), (QStringList{u"7"_s, u"8"_s}));
  EXPECT_EQ(server->tabController().state().tabs.at(0).label, u"Alice"_s);
  EXPECT_EQ(server->selectedTabKey(), u"8"_s);
  EXPECT_EQ(changed.count(), 2);

  // A listed, authorized id only takes the new privacy-mode permission: no second tab.
  addConnection(clientJson(8, "Bob again", "222", {{"authorized", true}, {"privacy_mode", true}, {"keyboard", false}}));
  EXPECT_EQ(tabKeys(), (QStringList{u"7"_s, u"8"_s}));
  EXPECT_TRUE(server->clients().byId(8)->privacyMode);
  EXPECT_TRUE(server->clients().byId(8)->keyboard);
  EXPECT_EQ(server->clients().byId(8)->name, u"Bob"_s);

  // The core reports the login request accepted by password.
  addConnection(clientJson(7, "Alice", "111", {{"authorized", true}}));
  EXPECT_TRUE(server->clients().byId(7)->authorized);
  EXPECT_EQ(tabKeys(), (QStringList{u"7"_s, u"8"_s}));

  // Ended without close: the card stays; with close: the client and its tab go.
  removeClient(8, false);
  EXPECT_TRUE(server->clients().byId(8)->disconnected);
  removeClient(7, true);
  EXPECT_EQ(clientIds(), QList<int>{8});
  EXPECT_EQ(tabKeys(), QStringList{u"8"_s});
  // A peer that comes back replaces its ended connection and that one's tab.
  addConnection(clientJson(9, "Bob", "222"));
  EXPECT_EQ(clientIds(), QList<int>{9});
  EXPECT_EQ(tabKeys(), QStringList{u"9"_s});
  // Bad events are dropped.
  server->addConnection({{"name", "add_connection"}, {"client", "{\"id\": 10}"}});
  server->onClientRemove({{"name", "on_client_remove"}, {"id", "x"}, {"close", "true"}});
  EXPECT_EQ(clientIds(), QList<int>{9});
}

TEST_F(ServerModelClientsTest, TheWindowHidesWithoutClientsAndClosesOnThe13thEmptyPoll) {
  for (int poll = 1; poll <= 12; ++poll) this->poll();
  EXPECT_EQ(steps.hides, 12);
  EXPECT_EQ(steps.closes, 0);
  EXPECT_EQ(server->zeroClientPolls(), 12);
  // A client resets the count; the window shows while there is one.
  addConnection(clientJson(7, "Alice", "111"));
  queueAnswer("cm_check_clients_length", nullptr);
  const int shows = steps.shows;
  poll();
  EXPECT_EQ(server->zeroClientPolls(), 0);
  EXPECT_EQ(steps.shows, shows + 1);
  removeClient(7, true);
  for (int poll = 1; poll <= 12; ++poll) this->poll();
  EXPECT_EQ(steps.closes, 0);
  this->poll();
  EXPECT_EQ(steps.closes, 1);
  this->poll();
  EXPECT_EQ(steps.closes, 1);
}

TEST_F(ServerModelClientsTest, ACountThatDiffersFromTheCoresReloadsTheWholeList) {
  addConnection(clientJson(3, "Gone", "333"));
  useConfiguration({{"incoming", Json::array({{{"client", clientJson(7, "Alice", "111")}},
                                              {{"client", clientJson(8, "Bob", "222", {{"authorized", true}})}}})}});
  mvtest_use_manual_clock(1);
  run(bridge.cmInit());
  mvtest_advance_clock(0);
  deliverReplies();
  poll();
  EXPECT_EQ(clientIds(), (QList<int>{7, 8}));
  EXPECT_EQ(tabKeys(), (QStringList{u"7"_s, u"8"_s}));
  // An element that cannot be read is left out; a list that cannot be read changes nothing.
  queueAnswer("cm_get_clients_state", Json::array({clientJson(9, "Carol", "999"), {{"id", 10}}}).dump());
  run(server->updateClientState());
  EXPECT_EQ(clientIds(), QList<int>{9});
  queueAnswer("cm_get_clients_state", "not a list");
  run(server->updateClientState());
  EXPECT_EQ(clientIds(), QList<int>{9});
}

TEST_F(ServerModelClientsTest, LoginAnswersReachTheCoreAndARefusedClientGoesOnce) {
  addConnection(clientJson(7, "Alice", "111"));
  addConnection(clientJson(8, "Bob", "222"));
  run(server->sendLoginResponse(7, true));
  EXPECT_TRUE(server->clients().byId(7)->authorized);
  run(server->sendLoginResponse(8, false));
  EXPECT_EQ(clientIds(), QList<int>{7});
  EXPECT_EQ(tabKeys(), QStringList{u"7"_s});
  // Refused again, or refused after the core removed it: nothing else goes.
  run(server->sendLoginResponse(8, false));
  EXPECT_EQ(clientIds(), QList<int>{7});
  EXPECT_EQ(tabKeys(), QStringList{u"7"_s});
  const auto answers = journalCalls("cm_login_res");
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], (Json{{"connId", 7}, {"res", true}}));
  EXPECT_EQ(answers[1], (Json{{"connId", 8}, {"res", false}}));
}

TEST_F(ServerModelClientsTest, AnAcceptedConnectionMinimisesTheWindowAfter3sUnlessTheOperatorActs) {
  addConnection(clientJson(7, "Alice", "111", {{"authorized", true}}));
  clock.advance(0ms);
  EXPECT_EQ(steps.fronts, 1);
  clock.advance(2999ms);
  EXPECT_EQ(steps.minimizes, 0);
  clock.advance(1ms);
  EXPECT_EQ(steps.minimizes, 1);
  addConnection(clientJson(8, "Bob", "222", {{"authorized", true}}));
  EXPECT_TRUE(server->cmHiddenTimerActive());
  server->cancelCmHiddenTimer();
  clock.advance(5s);
  EXPECT_EQ(steps.minimizes, 1);
  // A login request waits for the operator.
  addConnection(clientJson(9, "Carol", "333"));
  clock.advance(5s);
  EXPECT_EQ(steps.minimizes, 1);
  // With the window kept hidden nothing brings it forward.
  server->hideCm = true;
  const int fronts = steps.fronts;
  addConnection(clientJson(10, "Dave", "444", {{"authorized", true}}));
  clock.advance(5s);
  EXPECT_EQ(steps.fronts, fronts);
  EXPECT_EQ(steps.minimizes, 1);
}

TEST_F(ServerModelClientsTest, VoiceCallsFollowTheCoreAndAreRefusedWhenTheBuildHasNoAudio) {
  addConnection(clientJson(7, "Alice", "111", {{"authorized", true}}));
  clock.advance(0ms);
  const int fronts = steps.fronts;
  server->updateVoiceCallState(
      {{"name", "update_voice_call_state"}, {"client", clientJson(7, "Alice", "111", {{"incoming_voice_call", true}}).dump()}});
  EXPECT_TRUE(server->clients().byId(7)->incomingVoiceCall);
  clock.advance(0ms);
  EXPECT_EQ(steps.fronts, fronts + 1);
  // An unknown client is ignored.
  server->updateVoiceCallState({{"name", "update_voice_call_state"}, {"client", clientJson(99, "X", "9").dump()}});
  EXPECT_EQ(server->clients().size(), 1);

  queueAnswer("main_get_buildin_option", "Y");
  server->updateVoiceCallState(
      {{"name", "update_voice_call_state"}, {"client", clientJson(7, "Alice", "111", {{"incoming_voice_call", true}}).dump()}});
  deliverReplies();
  const auto refused = journalCalls("cm_handle_incoming_voice_call");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], (Json{{"id", 7}, {"accept", false}}));
}

TEST_F(ServerModelClientsTest, ClosingAllEndsEveryConnectionAndEmptiesTheTabsWithoutCallbacks) {
  addConnection(clientJson(7, "Alice", "111"));
  addConnection(clientJson(8, "Bob", "222"));
  int removals = 0;
  server->tabController().onRemoved = [&](int, const QString&) { ++removals; };
  run(server->closeAll());
  EXPECT_EQ(server->clients().size(), 0);
  EXPECT_EQ(server->tabController().length(), 0);
  EXPECT_EQ(removals, 0);
  const auto closed = journalCalls("cm_close_connection");
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[1], (Json{{"connId", 8}}));
  addConnection(clientJson(9, "Carol", "333"));
  run(server->closeAll(false));
  EXPECT_EQ(journalCalls("cm_close_connection_window").size(), 1u);
  server->tabController().onRemoved = nullptr;
}

TEST_F(ServerModelClientsTest, JumpToSelectsTheClientsTabAndAnUnknownIdNothing) {
  addConnection(clientJson(7, "Alice", "111"));
  addConnection(clientJson(8, "Bob", "222"));
  server->jumpTo(7);
  EXPECT_EQ(server->selectedTabKey(), u"7"_s);
  server->jumpTo(99);
  EXPECT_EQ(server->selectedTabKey(), u"7"_s);
  EXPECT_EQ(ServerModel::getLoginDialogTag(7), u"LOGIN7"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
