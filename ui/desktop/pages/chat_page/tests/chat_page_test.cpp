// The chat page offscreen: Enter in the input sends, Enter with the left Shift makes a new
// line, the times under the bubbles and when the input bar is hidden.

#include <gtest/gtest.h>

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include "desktop/pages/chat_page/chat_page.h"
#include "generated_bridge/bridge_result.h"
#include "models/server_model/client_list_model.h"
#include "models/session_model/ffi.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using bridge::runLogged;

// X11 scan codes of the two Shift keys.
constexpr quint32 kLeftShift = 50;
constexpr quint32 kRightShift = 62;

class ChatPageTest : public SessionTest {
 protected:
  static void key(QWidget* target, QEvent::Type type, int code, Qt::KeyboardModifiers modifiers, quint32 scanCode = 0) {
    QKeyEvent event(type, code, modifiers, scanCode, 0, 0);
    QCoreApplication::sendEvent(target, &event);
  }
  static void enterWithShift(QWidget* input, quint32 shift) {
    key(input, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, shift);
    key(input, QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
    key(input, QEvent::KeyRelease, Qt::Key_Return, Qt::ShiftModifier);
    key(input, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, shift);
  }
};

TEST_F(ChatPageTest, EnterSendsTrimmedAndLeftShiftEnterMakesANewLine) {
  startSession();
  ChatModel& chat = ffi->chatModel();
  chat.changeCurrentKey({u"123"_s, ChatModel::clientModeID});
  ChatPage page(chat);
  page.resize(250, 300);
  page.show();
  QPlainTextEdit* input = page.input();
  input->setPlainText(u"  hi  "_s);
  input->moveCursor(QTextCursor::End);
  enterWithShift(input, kLeftShift);
  deliverReplies();
  EXPECT_TRUE(callsOf("session_send_chat").empty());
  EXPECT_EQ(input->toPlainText(), u"  hi  \n"_s);

  input->setPlainText(u"  hi  "_s);
  key(input, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  deliverReplies();
  ASSERT_EQ(callsOf("session_send_chat").size(), 1u);
  EXPECT_EQ(callsOf("session_send_chat")[0]["text"], "hi");
  EXPECT_EQ(input->toPlainText(), QString());

  // Only the left Shift keeps Enter in the field.
  input->setPlainText(u"two"_s);
  enterWithShift(input, kRightShift);
  deliverReplies();
  ASSERT_EQ(callsOf("session_send_chat").size(), 2u);
  QStringList texts;
  for (auto* label : page.findChildren<QLabel*>(u"chatText"_s)) texts.append(label->text());
  EXPECT_EQ(texts, (QStringList{u"hi"_s, u"two"_s}));
}

// Sent and received bubbles keep clear of the page's edges: the connection manager's card column
// meets the page at its right edge.
TEST_F(ChatPageTest, BubblesKeepClearOfThePagesEdges) {
  startSession();
  ChatModel& chat = ffi->chatModel();
  chat.changeCurrentKey({u"123"_s, ChatModel::clientModeID});
  ChatPage page(chat);
  page.resize(400, 300);
  page.show();
  page.input()->setPlainText(u"a message long enough to take the widest bubble the page allows"_s);
  key(page.input(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  deliverReplies();
  runLogged(chat.receive(ChatModel::clientModeID, u"an answer long enough to take the widest bubble too"_s), "receive");
  deliverReplies();
  QCoreApplication::sendPostedEvents();
  const QList<QFrame*> bubbles = page.findChildren<QFrame*>(u"chatBubble"_s);
  ASSERT_EQ(bubbles.size(), 2);
  for (QFrame* bubble : bubbles) {
    const QRect at(bubble->mapTo(&page, QPoint(0, 0)), bubble->size());
    EXPECT_GE(at.left(), 10);
    EXPECT_LE(at.right(), page.width() - 1 - 10);
  }
}

TEST(ChatPageTypeTest, TheTextFormNamesTheMember) {
  EXPECT_EQ(chatPageTypeText(ChatPageType::mobileMain), u"ChatPageType.mobileMain"_s);
  EXPECT_EQ(chatPageTypeText(ChatPageType::desktopCM), u"ChatPageType.desktopCM"_s);
}

TEST_F(ChatPageTest, TimesAndReadOnlyRules) {
  EXPECT_EQ(chatTimeText(QTime(9, 5)), u"9:05"_s);
  EXPECT_EQ(chatTimeText(QTime(23, 40)), u"23:40"_s);

  startSession();
  ChatModel& chat = ffi->chatModel();
  ClientListModel clients;
  for (const auto& [id, peerId, disconnected] : {std::tuple{5, u"1"_s, false}, std::tuple{6, u"2"_s, true}}) {
    Client client;
    client.id = id;
    client.peerId = peerId;
    client.disconnected = disconnected;
    clients.append(client);
  }
  struct Case {
    std::optional<ChatPageType> type;
    MessageKey key;
    bool readOnly;
  };
  const Case cases[] = {
      {std::nullopt, {u"2"_s, 6}, false},  // a session's window always writes
      {ChatPageType::desktopCM, {u"1"_s, 5}, false},
      {ChatPageType::desktopCM, {u"2"_s, 6}, true},
      {ChatPageType::desktopCM, {u"9"_s, 9}, false},  // no such client
      {ChatPageType::mobileMain, {u"1"_s, 5}, false},
      {ChatPageType::mobileMain, {u"123"_s, ChatModel::clientModeID}, true},
  };
  for (const Case& c : cases) {
    chat.changeCurrentKey(c.key);
    EXPECT_EQ(chatPageReadOnly(c.type, chat, &clients), c.readOnly) << c.key.peerId.toStdString();
  }
}

}  // namespace
}  // namespace marovane::ui::testing
