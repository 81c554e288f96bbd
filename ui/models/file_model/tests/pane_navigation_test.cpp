// A pane's navigation against the stand-in's file service: only the newest request shows, the
// history, the peer's home, and a Windows peer's drives.

#include <gtest/gtest.h>

#include "file_session_test_support.h"
#include "models/file_model/file_fetcher.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class PaneNavigationTest : public FileSessionTest {};

TEST_F(PaneNavigationTest, OnlyTheNewestRequestChangesWhatThePaneShows) {
  QDir().mkpath(remote.filePath(u"slow"_s));
  QDir().mkpath(remote.filePath(u"fast"_s));
  startFileSession();
  FileFetcher& fetcher = model().fileFetcher();
  const FileFetcher::ReadRemoteDir send = fetcher.readRemoteDir;
  std::vector<QString> held;
  fetcher.readRemoteDir = [&](bridge::SessionId id, QString path, bool hidden) -> QCoro::Task<void> {
    if (path.endsWith(u"slow"_s)) {
      held.push_back(path);
      co_return;
    }
    co_await send(id, path, hidden);
  };
  auto slow = settle(remotePane().openDirectory(remote.filePath(u"slow"_s)));
  auto fast = settle(remotePane().openDirectory(remote.filePath(u"fast"_s)));
  ASSERT_TRUE(run([&] { return fast->done; }));
  EXPECT_EQ(remotePane().directory().path, remote.filePath(u"fast"_s));
  // The older request's late failure changes nothing and counts as superseded.
  ASSERT_EQ(held.size(), 1u);
  EXPECT_TRUE(fetcher.tryCompleteRemoteTaskWithError(u"No such file or directory"_s));
  ASSERT_TRUE(run([&] { return slow->done; }));
  EXPECT_TRUE(*slow->value);
  EXPECT_EQ(remotePane().directory().path, remote.filePath(u"fast"_s));
}

TEST_F(PaneNavigationTest, HistoryRecordsWherePanesWereAndBackWalksIt) {
  QDir().mkpath(local.filePath(u"a/b"_s));
  usePeer({{"flow", "none"}});
  FfiStartArgs args;
  args.id = u"123"_s;
  args.isFileTransfer = true;
  startSession(std::move(args));
  FileController& pane = localPane();
  ASSERT_TRUE(finish(pane.openDirectory(local.filePath(u"a"_s))));
  EXPECT_EQ(pane.history(), QStringList{QString()});  // a fresh pane's empty path is the bottom
  ASSERT_TRUE(finish(pane.openDirectory(local.filePath(u"a/b"_s))));
  ASSERT_TRUE(finish(pane.openDirectory(u".."_s)));
  EXPECT_EQ(pane.directory().path, local.filePath(u"a"_s));
  EXPECT_FALSE(finish(pane.openDirectory(local.filePath(u"missing"_s))));
  EXPECT_EQ(pane.directory().path, local.filePath(u"a"_s));  // a failed open keeps the listing
  pane.goBack();
  ASSERT_TRUE(run([&] { return pane.directory().path == local.filePath(u"a/b"_s); }));
  pane.goBack();
  ASSERT_TRUE(run([&] { return pane.directory().path == local.filePath(u"a"_s); }));
  EXPECT_EQ(pane.history(), QStringList{QString()});
  pane.goBack();  // the bottom "" is used up and nothing opens
  run([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(pane.directory().path, local.filePath(u"a"_s));
  EXPECT_TRUE(pane.history().isEmpty());
}

TEST_F(PaneNavigationTest, AWindowsPeerShowsItsHomeAsDriveCAloneInItsDriveList) {
  QDir().mkpath(remote.filePath(u"Users"_s));
  startFileSession({{"platform", "Windows"}, {"start_dir", "C:\\Users"}});
  FileController& pane = remotePane();
  EXPECT_TRUE(pane.options().isWindows);
  EXPECT_EQ(pane.directory().path, u"C:\\Users"_s);
  ASSERT_TRUE(finish(pane.openDirectory(u".."_s)));
  EXPECT_EQ(pane.directory().path, u"C:\\"_s);
  ASSERT_TRUE(finish(pane.openDirectory(u".."_s)));  // the parent of a drive root is the drive list
  EXPECT_EQ(pane.directory().path, u"/"_s);
  ASSERT_EQ(pane.directory().entries.size(), 1u);
  EXPECT_TRUE(pane.directory().entries[0]->isDrive());
  for (SortBy key : {SortBy::name, SortBy::type, SortBy::modified, SortBy::size}) {
    pane.changeSortStyle(key, false);
    EXPECT_EQ(pane.directory().entries.size(), 1u);
  }
  ASSERT_TRUE(finish(pane.openDirectory(u"/C:"_s)));
  EXPECT_EQ(pane.directory().path, u"C:\\"_s);
  pane.goToHomeDirectory();
  ASSERT_TRUE(run([&] { return pane.homePath() == u"C:\\"_s; }));
}

}  // namespace
}  // namespace marovane::ui::testing
