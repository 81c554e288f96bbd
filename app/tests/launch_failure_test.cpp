// The app executable given a launch form that starts no window: it logs why and ends with a
// non-zero status instead of running on with no window.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace marovane::app::testing {
namespace {

// Every log file under the HOME the process ran with, joined.
QString logsUnder(const QString& home) {
  QString text;
  QDirIterator it(home, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
  }
  return text;
}

TEST(LaunchFailureTest, UnusableLaunchFormsLogWhyAndExitNonZero) {
  struct Case {
    QStringList args;
    const char* reason;
  };
  const Case cases[] = {
      {{QStringLiteral("multi_window"), QStringLiteral("abc"), QStringLiteral("{}")}, "window id is not an integer"},
      {{QStringLiteral("multi_window"), QStringLiteral("3"), QStringLiteral(R"({"type":9})")},
       "window type 9 is not a sub-window kind"},
      {{QStringLiteral("multi_window"), QStringLiteral("3"), QStringLiteral("{oops")}, "not a JSON object"},
      {{QStringLiteral("multi_window"), QStringLiteral("3"), QString()}, "window type -1 is not a sub-window kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(MAROVANE_APP_EXECUTABLE), c.args);
    ASSERT_TRUE(app.waitForStarted());
    // A process that never ends fails here rather than hanging the suite.
    const bool finished = app.waitForFinished(20000);
    if (!finished) app.kill();
    ASSERT_TRUE(finished);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(app.exitCode(), 0);
    EXPECT_TRUE(logsUnder(home.path()).contains(QLatin1String(c.reason))) << logsUnder(home.path()).toStdString();
  }
}

}  // namespace
}  // namespace marovane::app::testing
