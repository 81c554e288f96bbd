// The session's message boxes on a manual clock: the automatic reconnects and their back-off,
// the offline window, the wait for a restarting peer, the relay hints and the toasts.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "common/widgets/countdown_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;
using std::chrono::milliseconds;
using std::chrono::seconds;

class SessionMsgBoxTest : public SessionTest {
 protected:
  std::size_t reconnects() { return callsOf("session_reconnect").size(); }
  void settleCalls() { deliverReplies(); }
  // The countdown of the shown "Reconnect" button, -1 when there is none.
  int reconnectCountdown() {
    for (const QString& tag : ffi->dialogManager().tags()) {
      if (QWidget* view = ffi->dialogManager().viewOf(tag)) {
        if (auto* button = view->findChild<CountDownButton*>()) return button->remaining();
      }
    }
    return -1;
  }
  void connectionError(const std::string& text = "Connection failed") {
    post({{"name", "msgbox"}, {"type", "error"}, {"title", "Connection Error"}, {"text", text}, {"link", ""},
          {"hasRetry", "true"}});
  }
};

TEST_F(SessionMsgBoxTest, RetriedBoxesReconnectAfterDoublingWaitsThatStopAtAMinute) {
  startSession();
  std::vector<int> countdowns;
  std::vector<std::int64_t> reconnectTimes;
  const std::int64_t start = clock.now();
  for (int box = 0; box < 3; ++box) {
    connectionError();
    countdowns.push_back(reconnectCountdown());
    const std::size_t before = reconnects();
    while (reconnects() == before) {
      clock.advance(milliseconds(100));
      settleCalls();
      ASSERT_LT(clock.now() - start, 60'000);
    }
    reconnectTimes.push_back(clock.now());
  }
  EXPECT_EQ(countdowns, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(reconnectTimes[1] - reconnectTimes[0], 2000);
  EXPECT_EQ(reconnectTimes[2] - reconnectTimes[1], 4000);
  EXPECT_EQ(callsOf("session_reconnect").back()["forceRelay"], false);
  // Each reconnect shows "Connecting..." in place of the box.
  EXPECT_EQ(reconnectCountdown(), -1);

  for (int box = 0; box < 40; ++box) connectionError();
  EXPECT_EQ(ffi->ffiModel().reconnectSeconds, 60);
  // A box without retry starts the back-off over.
  post({{"name", "msgbox"}, {"type", "error"}, {"title", "Connection Error"}, {"text", "x"}, {"link", ""}});
  EXPECT_EQ(ffi->ffiModel().reconnectSeconds, 1);
}

TEST_F(SessionMsgBoxTest, OfflinePeerIsRetriedOnlyWithinThirtySecondsOfTheFirstRetry) {
  startSession();
  const Json offline = {{"name", "msgbox"}, {"type", "error"}, {"title", "Connection Error"},
                        {"text", "Remote desktop is offline"}, {"link", ""}};
  post(offline);  // no peer info yet: no retry
  EXPECT_EQ(reconnectCountdown(), -1);
  post({{"name", "peer_info"}, {"platform", "Linux"}, {"displays", Json::array()}});
  ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().pi().isSet(); }));
  post(offline);
  EXPECT_EQ(reconnectCountdown(), 1);
  clock.advance(seconds(31));
  post(offline);
  EXPECT_EQ(reconnectCountdown(), -1);
  EXPECT_EQ(ffi->ffiModel().reconnectSeconds, 1);
  EXPECT_FALSE(ffi->ffiModel().offlineRetryStart.has_value());
}

TEST_F(SessionMsgBoxTest, RestartingPeerIsReconnectedOnceAfterFiveSecondsUnlessItIsReadyFirst) {
  startSession();
  const Json restarting = {{"name", "msgbox"}, {"type", "restarting"}, {"title", "Restarting remote device"},
                           {"text", "x"}, {"link", ""}};
  post(restarting);
  settleCalls();
  ASSERT_EQ(reconnects(), 1u);
  clock.advance(seconds(2));
  post(restarting);  // within the wait: ignored
  settleCalls();
  EXPECT_EQ(reconnects(), 1u);
  clock.advance(seconds(3));
  settleCalls();
  EXPECT_EQ(reconnects(), 2u);

  post(restarting);
  settleCalls();
  ASSERT_EQ(reconnects(), 3u);
  post({{"name", "connection_ready"}, {"secure", true}, {"direct", true}});
  clock.advance(seconds(10));
  settleCalls();
  EXPECT_EQ(reconnects(), 3u);
}

TEST_F(SessionMsgBoxTest, RelayHintsOrderTheirButtonsAndDropTheTipForResetConnections) {
  startSession();
  struct Case {
    std::string type;
    std::string text;
    QStringList buttons;
    bool tip;
  };
  const Case cases[] = {
      {"relay-hint", "Connection refused", {u"Close"_s, u"Connect via relay"_s, u"Retry"_s}, true},
      {"relay-hint2", "os error 10054", {u"Close"_s, u"Retry"_s, u"Connect via relay"_s}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    post({{"name", "msgbox"}, {"type", c.type}, {"title", "Connection Error"}, {"text", c.text}, {"link", ""}});
    const QString tag = ffi->sessionId().toString(QUuid::WithoutBraces) + u"-"_s + QString::fromStdString(c.type);
    QWidget* view = ffi->dialogManager().viewOf(tag);
    ASSERT_NE(view, nullptr);
    QStringList buttons;
    for (auto* button : view->findChildren<QPushButton*>()) buttons.append(button->text());
    EXPECT_EQ(buttons, c.buttons);
    bool hasTip = false;
    for (auto* label : view->findChildren<QLabel*>()) hasTip |= label->text().contains(u"try connecting through a relay server"_s);
    EXPECT_EQ(hasTip, c.tip);
  }
  // "Connect via relay" reconnects through the relay.
  QWidget* view = ffi->dialogManager().viewOf(ffi->sessionId().toString(QUuid::WithoutBraces) + u"-relay-hint2"_s);
  for (auto* button : view->findChildren<QPushButton*>()) {
    if (button->text() == u"Connect via relay"_s) button->click();
  }
  settleCalls();
  ASSERT_EQ(reconnects(), 1u);
  EXPECT_EQ(callsOf("session_reconnect").back()["forceRelay"], true);
}

TEST_F(SessionMsgBoxTest, ToastsLastTheirDurationAndErrorsAreRed) {
  startSession();
  auto toast = [&] { return page->findChild<QLabel*>(u"sessionToast"_s); };
  post({{"name", "toast"}, {"type", "custom-error"}, {"text", "Failed"}});
  ASSERT_NE(toast(), nullptr);
  EXPECT_TRUE(toast()->styleSheet().contains(u"220,38,38"_s));
  clock.advance(milliseconds(1999));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(toast(), nullptr);
  clock.advance(milliseconds(1));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(toast(), nullptr);

  // A cancel that names no open dialog changes nothing.
  post({{"name", "msgbox"}, {"type", "info"}, {"title", "T"}, {"text", "x"}, {"link", ""}});
  const QStringList before = ffi->dialogManager().tags();
  post({{"name", "cancel_msgbox"}, {"tag", "nothing-like-it"}});
  EXPECT_EQ(ffi->dialogManager().tags(), before);
  post({{"name", "cancel_msgbox"}, {"tag", "info-T-x-"}});
  EXPECT_TRUE(ffi->dialogManager().tags().isEmpty());
}

}  // namespace
}  // namespace marovane::ui::testing
