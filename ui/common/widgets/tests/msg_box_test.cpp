#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/widgets/countdown_button.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/msg_box.h"
#include "shell_test_support.h"

namespace marovane::ui {
using namespace Qt::StringLiterals;
namespace {

using testing::ManualClock;

// What a key or button did to the box and its connection.
enum class Effect { Nothing, ClosesBox, ClosesConnection };

class MsgBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(900, 600);
    host.show();
  }

  MsgBoxEnv env(bool portForward = false) {
    return {.dialogs = &dialogs,
            .clock = clock.clock(),
            .isPortForwardWindow = portForward,
            .closeConnection = [this] { ++connectionsClosed; },
            .openUrl = [this](const QString& url) { opened << url; },
            .sessionSetCommon = [this](const QString& id, const QString& key, const QString& value) -> QCoro::Task<void> {
              common << QStringList{id, key, value}.join(u' ');
              co_return;
            }};
  }

  CustomAlertDialog* box() const {
    const auto tags = dialogs.tags();
    return tags.isEmpty() ? nullptr : qobject_cast<CustomAlertDialog*>(dialogs.viewOf(tags.front()));
  }

  QStringList buttonNames() const {
    QStringList names;
    for (QWidget* action : box()->actions()) names << action->objectName();
    return names;
  }

  Effect effectOf(const MsgBoxRequest& request, bool portForward, Qt::Key key) {
    connectionsClosed = 0;
    msgBox(request, env(portForward));
    QTest::keyClick(box(), key);
    if (connectionsClosed > 0) return Effect::ClosesConnection;
    return dialogs.tags().isEmpty() ? Effect::ClosesBox : Effect::Nothing;
  }

  QWidget host;
  OverlayDialogManager dialogs{&host};
  ManualClock clock;
  int connectionsClosed = 0;
  QStringList opened;
  QStringList common;
};

TEST_F(MsgBoxTest, TypeWordsChooseTheButtonsAndWhatEnterAndEscapeDo) {
  struct Row {
    QString type;
    QString link;
    bool portForward;
    QStringList buttons;
    Effect enter;
    Effect escape;
  };
  const std::vector<Row> rows{
      {u"error"_s, u""_s, false, {u"OK"_s}, Effect::ClosesConnection, Effect::Nothing},
      {u"error"_s, u""_s, true, {u"OK"_s}, Effect::ClosesBox, Effect::Nothing},
      {u"custom-nocancel"_s, u""_s, false, {u"OK"_s}, Effect::ClosesBox, Effect::Nothing},
      {u"custom-nook-nocancel-hasclose"_s, u""_s, false, {u"Close"_s}, Effect::Nothing, Effect::Nothing},
      {u"connecting"_s, u""_s, false, {u"Cancel"_s}, Effect::Nothing, Effect::ClosesBox},
      {u"success"_s, u""_s, false, {u"Cancel"_s}, Effect::Nothing, Effect::ClosesBox},
      {u"restarting"_s, u""_s, false, {u"OK"_s}, Effect::ClosesConnection, Effect::Nothing},
      {u"input-password"_s, u""_s, false, {u"Cancel"_s, u"OK"_s}, Effect::ClosesConnection, Effect::ClosesBox},
      {u"custom-hasclose"_s, u""_s, false, {u"Close"_s, u"Cancel"_s, u"OK"_s}, Effect::ClosesBox, Effect::ClosesBox},
      {u"info"_s, u"https://example.org/help"_s, false, {u"JumpLink"_s, u"Cancel"_s, u"OK"_s}, Effect::ClosesConnection,
       Effect::ClosesBox},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type.toStdString() + (row.portForward ? " (port forward)" : ""));
    const MsgBoxRequest request{.sessionId = u"s1"_s, .type = row.type, .title = u"Title"_s, .text = u"Text"_s, .link = row.link};
    msgBox(request, env(row.portForward));
    EXPECT_EQ(dialogs.tags(), QStringList{u"s1-"_s + row.type + u"-Title-Text-"_s + row.link});
    EXPECT_EQ(buttonNames(), row.buttons);
    EXPECT_EQ(effectOf(request, row.portForward, Qt::Key_Return), row.enter);
    EXPECT_EQ(effectOf(request, row.portForward, Qt::Key_Escape), row.escape);
    dialogs.dismissAll();
  }
}

TEST_F(MsgBoxTest, JumpLinkOpensOnlyWebLinksAndAMessageBoxReplacesEveryDialog) {
  auto earlier = dialogs.show<int>([](auto, auto, QWidget*) { return new QWidget(); });
  msgBox({.sessionId = u"s"_s, .type = u"info"_s, .title = u"T"_s, .text = u"x"_s, .link = u"https://example.org"_s}, env());
  EXPECT_TRUE(earlier.isDone());
  box()->findChild<QPushButton*>(u"JumpLink"_s)->click();
  msgBox({.sessionId = u"s"_s, .type = u"info"_s, .title = u"T"_s, .text = u"x"_s, .link = u"ftp://example.org"_s}, env());
  box()->findChild<QPushButton*>(u"JumpLink"_s)->click();
  EXPECT_EQ(opened, QStringList{u"https://example.org"_s});
}

TEST_F(MsgBoxTest, OkCountdownSubmitsOneTickAfterShowingZero) {
  int submitted = 0;
  msgBox({.sessionId = u"s"_s, .type = u"custom-nocancel"_s, .title = u"T"_s, .text = u"x"_s, .onSubmit = [&] { ++submitted; },
          .submitTimeout = 5},
         env());
  auto* ok = qobject_cast<CountDownButton*>(box()->actions().back());
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), u"OK (5s)"_s);
  clock.advance(std::chrono::milliseconds(5999));
  EXPECT_EQ(ok->text(), u"OK (0s)"_s);
  EXPECT_EQ(submitted, 0);
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(submitted, 1);
  EXPECT_TRUE(dialogs.tags().isEmpty());
}

TEST_F(MsgBoxTest, ReconnectCountsDownWithoutPressingItselfAndDisablesAfterOnePress) {
  QStringList reconnects;
  MsgBoxRequest request{.sessionId = u"s"_s,
                        .type = u"error"_s,
                        .title = u"Connection Error"_s,
                        .text = u"Reset by the peer"_s,
                        .reconnect = [&](OverlayDialogManager&, const QString& id, bool forceRelay) {
                          reconnects << id + (forceRelay ? u" relay"_s : u" direct"_s);
                        },
                        .reconnectTimeout = 3};
  msgBox(request, env());
  EXPECT_EQ(buttonNames(), (QStringList{u"Reconnect"_s, u"OK"_s}));
  auto* reconnect = box()->findChild<QPushButton*>(u"Reconnect"_s);
  QStringList seen{reconnect->text()};
  for (int i = 0; i < 3; ++i) {
    clock.advance(std::chrono::seconds(1));
    seen << reconnect->text();
  }
  EXPECT_EQ(seen, (QStringList{u"Reconnect (3s)"_s, u"Reconnect (2s)"_s, u"Reconnect (1s)"_s, u"Reconnect (0s)"_s}));
  clock.advance(std::chrono::seconds(10));
  EXPECT_TRUE(reconnects.isEmpty());
  reconnect->click();
  reconnect->click();
  EXPECT_EQ(reconnects, QStringList{u"s direct"_s});
  EXPECT_FALSE(reconnect->isEnabled());

  // Without the exact title there is no Reconnect.
  request.title = u"Error"_s;
  msgBox(request, env());
  EXPECT_EQ(buttonNames(), QStringList{u"OK"_s});
}

TEST_F(MsgBoxTest, InsecureConnectionContinuesOrDisconnects) {
  const MsgBoxRequest request{.sessionId = u"s9"_s, .type = u"insecure-connection"_s, .title = u"T"_s, .text = u"x"_s};
  msgBox(request, env());
  EXPECT_EQ(buttonNames(), (QStringList{u"Continue"_s, u"Disconnect"_s}));
  QTest::keyClick(box(), Qt::Key_Escape);
  EXPECT_EQ(common, QStringList{u"s9 continue-insecure-connection N"_s});
  EXPECT_EQ(connectionsClosed, 1);
  EXPECT_TRUE(dialogs.tags().isEmpty());

  msgBox(request, env());
  box()->findChild<QPushButton*>(u"Continue"_s)->click();
  EXPECT_EQ(common.back(), u"s9 continue-insecure-connection Y"_s);
  EXPECT_EQ(connectionsClosed, 1);
  EXPECT_TRUE(dialogs.tags().isEmpty());
}

TEST(MsgBoxRulesTest, IconsColoursAndTextTranslation) {
  EXPECT_EQ(msgboxIcon(u"input-password"_s), MsgBoxIcon::None);
  EXPECT_EQ(msgboxIcon(u"error"_s), MsgBoxIcon::Cancel);
  EXPECT_EQ(msgboxIcon(u"wait-remote-accept-nook"_s), MsgBoxIcon::Hourglass);
  EXPECT_EQ(msgboxIcon(u"custom-success-info"_s), MsgBoxIcon::Info);  // later rules win
  EXPECT_EQ(msgboxIcon(u"on-uac"_s), MsgBoxIcon::Shield);
  EXPECT_EQ(msgboxColor(u"custom-os-password"_s), QColor(0xAD448E));
  EXPECT_EQ(msgboxColor(u"success-error"_s), QColor(0x32BEA6));  // first matching rule decides
  EXPECT_EQ(msgboxColor(u"re-input-password"_s), QColor(0xE04F5F));
  EXPECT_EQ(msgboxColor(u"info"_s), QColor(0x007459));

  auto tr = [](const QString& s) -> QString { return u"<"_s + s + u">"_s; };
  EXPECT_EQ(translateMsgBoxText(u"Failed to connect: timed out"_s, tr), u"<Failed to connect>: <timed out>"_s);
  EXPECT_EQ(translateMsgBoxText(u"relay_hint_tip see the guide"_s, tr), u"<relay_hint_tip> <see the guide>"_s);
  EXPECT_EQ(translateMsgBoxText(u"Connection refused"_s, tr), u"<Connection refused>"_s);
}

TEST(MsgBoxRulesTest, WebLinksKeepTheirFullStopButOpenWithout) {
  const auto spans = splitWebLinks(u"See https://example.org/a. Then go."_s);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[1].text, u"https://example.org/a."_s);
  EXPECT_EQ(spans[1].target, u"https://example.org/a"_s);
  EXPECT_EQ(spans[0].text + spans[1].text + spans[2].text, u"See https://example.org/a. Then go."_s);
  EXPECT_EQ(splitWebLinks(u"plain"_s).size(), 1u);
}

}  // namespace
}  // namespace marovane::ui

namespace marovane::ui {
namespace {

// Renders a message box over a window; set MAROVANE_SCREENSHOT_PATH to keep the picture.
TEST(MsgBoxScreenshotTest, RendersOverTheWindow) {
  QWidget window;
  window.resize(900, 560);
  window.setStyleSheet(u"background:#F4F6F5;"_s);
  auto* page = new QLabel(u"Remote desktop"_s, &window);
  page->setGeometry(40, 30, 400, 40);
  window.show();
  OverlayDialogManager dialogs(&window);
  testing::ManualClock clock;
  msgBox({.sessionId = u"s"_s,
          .type = u"error"_s,
          .title = u"Connection Error"_s,
          .text = u"Failed to connect via relay server: see https://example.org/help."_s,
          .reconnect = [](OverlayDialogManager&, const QString&, bool) {},
          .reconnectTimeout = 3},
         {.dialogs = &dialogs, .clock = clock.clock()});
  QCoreApplication::processEvents();
  const QImage shot = window.grab().toImage();
  EXPECT_EQ(shot.size(), window.size() * window.devicePixelRatio());
  // The mask dims the page corner; the dialog's centre is its white surface.
  EXPECT_LT(QColor(shot.pixel(5, 5)).lightness(), QColor(0xF4, 0xF6, 0xF5).lightness());
  if (const QString path = qEnvironmentVariable("MAROVANE_SCREENSHOT_PATH"); !path.isEmpty()) shot.save(path);
}

}  // namespace
}  // namespace marovane::ui
