// The chat model over the stand-in core: keys that compare by peer and direction, sending and
// receiving in both modes, the unread counts and the side page of the connection manager.

#include <gtest/gtest.h>

#include <QLabel>

#include "common/shared_state/peer_states.h"
#include "common/widgets/blockable_overlay_state.h"
#include "libmarovane_test_controls.h"
#include "models/global_models/global_models.h"
#include "models/state_global/state_global.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class ChatModelTest : public SessionTest {
 protected:
  // The connection manager's clients, each with its tab, as its server model lists them.
  static void listClients(ServerModel& server, const QList<Client>& clients) {
    server.clients().clear();
    server.tabController().clear();
    for (const Client& client : clients) {
      server.clients().append(client);
      TabInfo tab;
      tab.key = QString::number(client.id);
      server.tabController().add(tab);
    }
  }
  static Client client(int id, const QString& peerId, const QString& name) {
    Client made;
    made.id = id;
    made.peerId = peerId;
    made.name = name;
    return made;
  }
  ChatMessage typed(const QString& text) { return ChatMessage{ffi->chatModel().me(), QDateTime::currentDateTime(), text}; }
  void settleCalls() { deliverReplies(); }
};

TEST(MessageKeyTest, KeysAreEqualByPeerAndDirectionOnly) {
  struct Case {
    MessageKey a;
    MessageKey b;
    bool equal;
  };
  const Case cases[] = {
      {{u"1"_s, 5}, {u"1"_s, 9}, true},
      {{u"1"_s, -1}, {u"1"_s, -1}, true},
      {{u"1"_s, -1}, {u"1"_s, 5}, false},
      {{u"1"_s, 5}, {u"2"_s, 5}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.a.peerId.toStdString() << c.a.connId << c.b.connId;
    if (c.equal) {
      EXPECT_EQ(std::hash<MessageKey>()(c.a), std::hash<MessageKey>()(c.b));
    }
  }
}

TEST_F(ChatModelTest, EnterSendsTheTrimmedTextAndLeftShiftEnterIsLeftToTheField) {
  startSession();
  ChatModel& chat = ffi->chatModel();
  chat.changeCurrentKey({u"123"_s, ChatModel::clientModeID});
  chat.setInputText(u"  hi  "_s);
  EXPECT_FALSE(chat.handleInputKey(true, true));  // a new line, nothing sent
  EXPECT_FALSE(chat.handleInputKey(false, false));
  EXPECT_TRUE(chat.handleInputKey(true, false));
  settleCalls();
  const auto sent = callsOf("session_send_chat");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["text"], "hi");
  EXPECT_EQ(chat.inputText(), QString());
  ASSERT_NE(chat.conversation(chat.currentKey()), nullptr);
  EXPECT_EQ(chat.conversation(chat.currentKey())->messages.front().text, u"hi"_s);
  // An empty input takes Enter without sending.
  EXPECT_TRUE(chat.handleInputKey(true, false));
  chat.send(typed(u"   "_s));
  settleCalls();
  EXPECT_EQ(callsOf("session_send_chat").size(), 1u);
}

TEST_F(ChatModelTest, FailedSendStaysInTheConversationAndIsShownAsFailed) {
  startSession();
  ChatModel& chat = ffi->chatModel();
  chat.changeCurrentKey({u"123"_s, ChatModel::clientModeID});
  mvtest_fail_next("session_send_chat", "SEND", "peer gone");
  chat.send(typed(u"lost"_s));
  ASSERT_TRUE(pumpUntil([&] { return page->findChild<QLabel*>(u"sessionToast"_s) != nullptr; }));
  EXPECT_EQ(page->findChild<QLabel*>(u"sessionToast"_s)->text(), u"Failed"_s);
  EXPECT_EQ(chat.conversation(chat.currentKey())->messages.size(), 1);
}

TEST_F(ChatModelTest, ReconnectedClientContinuesItsConversationUnderTheNewConnection) {
  startSession();
  ChatModel& chat = ffi->chatModel();
  chat.isConnManager = true;
  ServerModel& server = ffi->windowModels().server;
  listClients(server, {client(5, u"777"_s, u"Ann"_s)});
  settle(chat.receive(5, u"hello"_s));
  ASSERT_TRUE(pumpUntil([&] { return chat.conversation({u"777"_s, 5}) != nullptr; }));
  EXPECT_EQ(chat.currentKey().connId, 5);

  // The client comes back as connection 9.
  listClients(server, {client(9, u"777"_s, u"Ann"_s)});
  settle(chat.receive(9, u"again"_s));
  ASSERT_TRUE(pumpUntil([&] { return chat.conversation({u"777"_s, 9})->messages.size() == 2; }));
  EXPECT_EQ(chat.messages().size(), 1u);
  EXPECT_EQ(chat.messages()[0].first.connId, 9);
  chat.changeCurrentKey({u"777"_s, 9});
  chat.send(typed(u"reply"_s));
  settleCalls();
  const auto sent = callsOf("cm_send_chat");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["connId"], 9);
  EXPECT_EQ(chat.conversation({u"777"_s, 9})->messages.front().author.id, chat.me().id);
}

TEST_F(ChatModelTest, MessagesForAnUnselectedTabCountAsUnreadAndWhileTypingToAnotherClient) {
  startSession();
  ChatModel& chat = ffi->chatModel();
  // Connection manager: the user types to client 5 while client 6 writes.
  chat.isConnManager = true;
  ServerModel& server = ffi->windowModels().server;
  listClients(server, {client(5, u"1"_s, u"A"_s), client(6, u"2"_s, u"B"_s)});
  server.jumpTo(5);
  chat.inputHasFocus = [] { return true; };
  settle(chat.receive(6, u"psst"_s));
  ASSERT_TRUE(pumpUntil([&] { return server.clients().byId(6)->unreadCount == 1; }));
  EXPECT_EQ(server.selectedTabKey(), u"5"_s);
  // Without focus in the input the manager jumps to the writer.
  chat.inputHasFocus = [] { return false; };
  settle(chat.receive(6, u"hey"_s));
  ASSERT_TRUE(pumpUntil([&] { return server.selectedTabKey() == u"6"_s; }));
  EXPECT_EQ(server.clients().byId(6)->unreadCount, 1);
  // The first message opened the side page; opening it again clears the selected client's count.
  EXPECT_TRUE(chat.isShowCMSidePage());
  settle(chat.toggleCMSidePage());
  ASSERT_TRUE(pumpUntil([&] { return !chat.isShowCMSidePage(); }));
  settle(chat.toggleCMSidePage());
  ASSERT_TRUE(pumpUntil([&] { return chat.isShowCMSidePage(); }));
  EXPECT_EQ(server.clients().byId(6)->unreadCount, 0);
}

TEST_F(ChatModelTest, ClientMessageForAnUnselectedTabCountsAsUnreadUnlessTheWindowIsMinimised) {
  startSession();
  ChatModel& chat = ffi->chatModel();
  DesktopTabController tabs(DesktopTabType::remoteScreen);
  for (const QString& key : {u"123"_s, u"456"_s}) {
    TabInfo tab;
    tab.key = key;
    tab.label = key;
    tabs.add(std::move(tab));
  }
  context->services().track(&tabs);
  ObservableInt& unread = UnreadChatCountState::find(context->registry(), u"123"_s);
  settle(chat.receive(ChatModel::clientModeID, u"one"_s));
  ASSERT_TRUE(pumpUntil([&] { return unread.value() == 1; }));
  EXPECT_EQ(tabs.state().selected, 1);
  // The peer's message opened the chat overlay's request (no page here to show it in).
  EXPECT_TRUE(chat.blockableOverlayState()->middleBlocked());

  context->stateGlobal().isMinimized = true;
  settle(chat.receive(ChatModel::clientModeID, u"two"_s));
  ASSERT_TRUE(pumpUntil([&] { return tabs.state().selected == 0; }));
  EXPECT_EQ(unread.value(), 1);
  EXPECT_EQ(chat.conversation({u"123"_s, ChatModel::clientModeID})->messages.size(), 2);
  context->services().forget<DesktopTabController>();
}

TEST_F(ChatModelTest, VoiceCallIncomingOnlyCountsInTheConnectionManager) {
  startSession();
  ChatModel& chat = ffi->chatModel();
  chat.onVoiceCallIncoming();
  EXPECT_EQ(chat.voiceCallStatus(), VoiceCallStatus::notStarted);
  chat.isConnManager = true;
  chat.onVoiceCallIncoming();
  EXPECT_EQ(voiceCallStatusText(chat.voiceCallStatus()), u"VoiceCallStatus.incoming"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
