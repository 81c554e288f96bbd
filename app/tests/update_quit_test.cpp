// The app quitting while an update downloads, as the snapshot tool runs it: the release comes
// from the update test server on 127.0.0.1, so slowly that it is still on its way at the quit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace marovane::app::testing {
namespace {

constexpr int kReleaseBytes = 1 << 20;
// A few seconds' worth: the download cannot end before the tool quits.
constexpr int kServedBytesASecond = 10000;
constexpr int kLimitMs = 60000;

class UpdateQuitTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (server.state() != QProcess::NotRunning) {
      server.kill();
      server.waitForFinished(kLimitMs);
    }
  }
  // The update server's port, once it listens.
  int startServer() {
    QDir(work.path()).mkpath(QStringLiteral("served/releases"));
    QFile release(work.filePath(QStringLiteral("served/releases/Marovane-2.0.dmg")));
    if (!release.open(QIODevice::WriteOnly) || release.write(QByteArray(kReleaseBytes, 'r')) != kReleaseBytes) return 0;
    release.close();
    server.start(QStringLiteral(MAROVANE_UPDATE_TEST_SERVER),
                 {QStringLiteral("--plain"), QStringLiteral("--root"), work.filePath(QStringLiteral("served")), QStringLiteral("--rate"),
                  QString::number(kServedBytesASecond)});
    static const QRegularExpression listening(QStringLiteral("^listening (\\d+)"));
    while (server.waitForReadyRead(kLimitMs)) {
      while (server.canReadLine()) {
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(server.readLine()));
        if (match.hasMatch()) return match.captured(1).toInt();
      }
    }
    return 0;
  }
  // What the user's private update folder holds below the app's root.
  QStringList leftInUpdates() const {
    QDir updates(work.filePath(QStringLiteral("root/tmp/Marovane-%1-updates").arg(::geteuid())));
    return updates.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }

  QTemporaryDir work;
  QProcess server;
};

TEST_F(UpdateQuitTest, ADownloadStillRunningWhenTheAppQuitsLeavesNothingBehind) {
  ASSERT_TRUE(work.isValid());
  const int port = startServer();
  ASSERT_GT(port, 0) << "the update test server did not start";
  const QString prefix = QStringLiteral("http://127.0.0.1:%1/releases/").arg(port);
  QFile config(work.filePath(QStringLiteral("standin.json")));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(QStringLiteral(R"({"update": {"release-prefix": "%1"}})").arg(prefix).toUtf8());
  config.close();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), work.filePath(QStringLiteral("home")));
  env.insert(QStringLiteral("MAROVANE_ROOT"), work.filePath(QStringLiteral("root")));
  env.insert(QStringLiteral("MAROVANE_STANDIN_CONFIG"), config.fileName());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess tool;
  tool.setProcessEnvironment(env);
  tool.setProcessChannelMode(QProcess::MergedChannels);
  tool.start(QStringLiteral(MAROVANE_WINDOW_SNAPSHOTS),
             {work.filePath(QStringLiteral("out")), QStringLiteral("--update"), prefix + QStringLiteral("Marovane-2.0.dmg"),
              QStringLiteral("--await-download")});
  ASSERT_TRUE(tool.waitForStarted(kLimitMs));
  const bool finished = tool.waitForFinished(kLimitMs);
  if (!finished) tool.kill();
  ASSERT_TRUE(finished);
  const QString output = QString::fromUtf8(tool.readAll());
  EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(tool.exitCode(), 0) << output.toStdString();
  ASSERT_TRUE(output.contains(QLatin1String("download: started"))) << output.toStdString();
  EXPECT_EQ(leftInUpdates().join(QLatin1String(", ")).toStdString(), "") << "the download's files outlived the app";
}

}  // namespace
}  // namespace marovane::app::testing
