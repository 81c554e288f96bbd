// Which window each launch argument list starts.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "main/launch_form.h"

namespace marovane::ui {
namespace {

using Kind = LaunchForm::Kind;

TEST(LaunchFormTest, EachArgumentListStartsItsWindow) {
  struct Case {
    QStringList args;
    Kind kind;
    std::optional<DesktopType> desktopType;
    QString appType;
  };
  const Case cases[] = {
      {{}, Kind::main, DesktopType::main, QStringLiteral("main")},
      {{QStringLiteral("marovane://connect/123")}, Kind::main, DesktopType::main, QStringLiteral("main")},
      {{QStringLiteral("--cm")}, Kind::cm, DesktopType::cm, QStringLiteral("cm")},
      // "--cm" counts only as the first argument.
      {{QStringLiteral("--connect"), QStringLiteral("--cm")}, Kind::main, DesktopType::main, QStringLiteral("main")},
      // "--install" counts anywhere and leaves the desktop type unset.
      {{QStringLiteral("--foo"), QStringLiteral("--install")}, Kind::install, std::nullopt, QStringLiteral("main")},
      {{QStringLiteral("x"), QStringLiteral("multi_window")}, Kind::main, DesktopType::main, QStringLiteral("main")},
      {{QStringLiteral("multi_window"), QStringLiteral("3"), QString()}, Kind::none, std::nullopt, QString()},
      {{QStringLiteral("multi_window"), QStringLiteral("3"), QStringLiteral(R"({"type":0})")}, Kind::none,
       std::nullopt, QString()},
      {{QStringLiteral("multi_window"), QStringLiteral("3"), QStringLiteral(R"({"type":7})")}, Kind::none,
       std::nullopt, QString()},
      {{QStringLiteral("multi_window"), QStringLiteral("x"), QStringLiteral(R"({"type":1})")}, Kind::none,
       std::nullopt, QString()},
      {{QStringLiteral("multi_window"), QStringLiteral("3"), QStringLiteral("[1]")}, Kind::none, std::nullopt,
       QString()},
      {{QStringLiteral("multi_window"), QStringLiteral("abc"), QStringLiteral("{}")}, Kind::none, std::nullopt,
       QString()},
      {{QStringLiteral("multi_window"), QStringLiteral("3"), QStringLiteral(R"({"type":9})")}, Kind::none,
       std::nullopt, QString()},
      {{QStringLiteral("multi_window")}, Kind::none, std::nullopt, QString()},
      {{QStringLiteral("multi_window"), QStringLiteral("3"), QStringLiteral(R"({"type":1})")}, Kind::multiWindow,
       DesktopType::remote, QStringLiteral("remote")},
      {{QStringLiteral("multi_window"), QStringLiteral("4"), QStringLiteral(R"({"type":2})")}, Kind::multiWindow,
       DesktopType::fileTransfer, QStringLiteral("file transfer")},
      {{QStringLiteral("multi_window"), QStringLiteral("5"), QStringLiteral(R"({"type":3})")}, Kind::multiWindow,
       DesktopType::viewCamera, QStringLiteral("view camera")},
      {{QStringLiteral("multi_window"), QStringLiteral("6"), QStringLiteral(R"({"type":4})")}, Kind::multiWindow,
       DesktopType::portForward, QStringLiteral("port forward")},
      {{QStringLiteral("multi_window"), QStringLiteral("7"), QStringLiteral(R"({"type":5})")}, Kind::multiWindow,
       DesktopType::terminal, QStringLiteral("terminal")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const LaunchForm form = parseLaunchForm(c.args);
    EXPECT_EQ(form.kind, c.kind);
    EXPECT_EQ(form.desktopType, c.desktopType);
    EXPECT_EQ(form.appType, c.appType);
    // A form that starts nothing says why, so that the process can log it and end.
    EXPECT_EQ(form.error.isEmpty(), c.kind != Kind::none) << form.error.toStdString();
  }
}

// The main window's launches go to the app that runs already; the other forms keep their own
// process, and so does the core's per-user server.
TEST(LaunchFormTest, OnlyTheMainWindowsLaunchesHandOver) {
  const std::pair<QStringList, bool> cases[] = {
      {{}, true},
      {{QStringLiteral("marovane://connection/new/123")}, true},
      {{QStringLiteral("--connect"), QStringLiteral("123"), QStringLiteral("--password"), QStringLiteral("p")}, true},
      {{QStringLiteral("--cm")}, false},
      {{QStringLiteral("--connect"), QStringLiteral("1"), QStringLiteral("--install")}, false},
      {{QStringLiteral("multi_window"), QStringLiteral("3"), QStringLiteral(R"({"type":1})")}, false},
      {{QStringLiteral("multi_window"), QStringLiteral("3"), QString()}, false},
      {{QStringLiteral("--server")}, false},
  };
  for (const auto& [args, handsOver] : cases) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(handsOverToRunningApp(args), handsOver);
  }
}

TEST(LaunchFormTest, SubWindowArgumentsGainTheWindowId) {
  const LaunchForm form = parseLaunchForm(
      {QStringLiteral("multi_window"), QStringLiteral("3"), QStringLiteral(R"({"type":1,"id":"123"})")});
  EXPECT_EQ(form.windowId, 3);
  EXPECT_EQ(form.windowType, WindowType::RemoteDesktop);
  EXPECT_EQ(QJsonDocument(form.windowArguments).toJson(QJsonDocument::Compact),
            QByteArray(R"({"id":"123","type":1,"windowId":3})"));
}

}  // namespace
}  // namespace marovane::ui
