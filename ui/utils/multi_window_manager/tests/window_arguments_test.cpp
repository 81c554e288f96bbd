// The window-arguments texts: exact keys, order and nulls, since every window reads the same text.

#include <gtest/gtest.h>

#include <QJsonObject>

#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "utils/multi_window_manager/window_arguments.h"

namespace marovane::ui {
namespace {

TEST(WindowArgumentsTest, TextsKeepTheirKeyOrder) {
  SessionRequest remote;
  remote.id = QStringLiteral("123");
  remote.password = QStringLiteral("pw");
  remote.forceRelay = true;
  remote.switchUuid = QStringLiteral("u");
  remote.isSharedPassword = false;
  remote.loginMethod = QStringLiteral("oidc");
  EXPECT_EQ(newSessionCall(WindowType::RemoteDesktop, remote).toJsonText(),
            QStringLiteral(R"({"type":1,"id":"123","password":"pw","forceRelay":true,"switch_uuid":"u",)"
                           R"("isSharedPassword":false,"loginMethod":"oidc"})"));

  SessionRequest forward;
  forward.id = QStringLiteral("9");
  forward.isRDP = true;
  forward.connToken = QStringLiteral("t");
  forward.loginMethod = QString();  // an empty login method is not written
  EXPECT_EQ(newSessionCall(WindowType::PortForward, forward).toJsonText(),
            QStringLiteral(R"({"type":4,"id":"9","password":null,"forceRelay":false,"isRDP":true,"connToken":"t"})"));

  SessionRequest terminal;
  terminal.id = QStringLiteral("7");
  EXPECT_EQ(terminalSessionCall(terminal).toJsonText(),
            QStringLiteral(R"({"type":5,"id":"7","password":null,"forceRelay":false,"isSharedPassword":null,)"
                           R"("connToken":null})"));

  EXPECT_EQ(movedTabRequest(WindowType::ViewCamera, QStringLiteral("p"), 2, QStringLiteral("s")).toJsonText(),
            QStringLiteral(R"({"type":3,"id":"p","tab_window_id":2,"session_id":"s"})"));
  EXPECT_EQ(monitorSessionRequest(1, QStringLiteral("p"), 1, 2, {2}, QRectF(0, 0, 1920, 1080)).toJsonText(),
            QStringLiteral(R"({"type":1,"id":"p","tab_window_id":1,"display":2,"displays":[2],)"
                           R"("screen_rect":{"l":0.0,"t":0.0,"r":1920.0,"b":1080.0}})"));
  EXPECT_EQ(monitorDisplays(-1, 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(monitorDisplays(1, 3), (std::vector<int>{1}));
}

TEST(RemoteWindowCoordsTest, DecodesTextOrObjectAndRejectsMissingMembers) {
  const QString text = QStringLiteral(
      R"({"canvas":{"x":1,"y":0,"scale":1,"scrollX":0,"scrollY":0,"scrollStyle":"scrollauto","size":{"w":3,"h":4}},)"
      R"("cursor":{"offset_x":2,"offset_y":0},"windowRect":{"l":1,"t":2,"w":3,"h":4},)"
      R"("remoteRect":{"l":0,"t":0,"w":1920,"h":1080}})");
  auto coords = RemoteWindowCoords::fromJson(QJsonValue(text));
  ASSERT_TRUE(coords);
  EXPECT_EQ(coords->windowRect, QRectF(1, 2, 3, 4));
  EXPECT_EQ(coords->remoteRect, QRectF(0, 0, 1920, 1080));
  EXPECT_EQ(coords->canvas.x, 1);
  EXPECT_EQ(coords->cursor.offsetX, 2);
  EXPECT_FALSE(RemoteWindowCoords::fromJson(QJsonValue(QStringLiteral(R"({"canvas":{},"cursor":{}})"))));
  EXPECT_FALSE(RemoteWindowCoords::fromJson(QJsonValue(QStringLiteral("not json"))));
}

}  // namespace
}  // namespace marovane::ui
