// The file-transfer page: its job rows, and its end, which waits for the file model's close.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <set>

#include "common/options/wakelock_manager.h"
#include "desktop/pages/file_manager_page/file_manager_page.h"
#include "desktop/pages/file_manager_page/job_list.h"
#include "desktop/pages/session_page/session_page_window_state.h"
#include "file_session_test_support.h"
#include "libmarovane_test_controls.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class FileManagerPageTest : public FileSessionTest {
 protected:
  void TearDown() override {
    managerPage.reset();
    FileSessionTest::TearDown();
  }
  FileManagerPage& open() {
    usePeer({{"fps", 0}, {"platform", "Linux"}, {"file_root", remote.path().toStdString()}});
    FileManagerPageArgs args;
    args.id = u"123"_s;
    managerPage = std::make_unique<FileManagerPage>(*context, args);
    managerPage->resize(1300, 700);
    managerPage->show();
    EXPECT_TRUE(run([&] { return !managerPage->model().remoteController().directory().path.isEmpty(); }));
    return *managerPage;
  }
  std::unique_ptr<FileManagerPage> managerPage;
};

TEST_F(FileManagerPageTest, JobRowsShowWhatTheirStateAllowsAndDeleteDropsTheRowBeforeTheCoreAnswers) {
  FileManagerPage& page = open();
  JobList& list = page.jobList();
  EXPECT_EQ(list.currentIndex(), 0);  // the "No transfers in progress" card
  JobController& jobs = page.jobController();
  Entry file;
  file.path = u"/a/very/long/path/that/does/not/fit/into/the/column/at/all/report-2024.pdf"_s;
  file.size = 4 << 20;
  const int running = jobs.addTransferJob(file, false);
  EXPECT_EQ(list.currentIndex(), 1);
  JobRowDelegate& rows = *list.delegate();
  EXPECT_EQ(rows.progressLabel(0), u"0%"_s);  // no speed before the first report
  jobs.tryUpdateJobProgress({{"id", std::to_string(running)}, {"file_num", "0"}, {"speed", "2048"}, {"finished_size", "1048576"}});
  EXPECT_EQ(rows.progressLabel(0), u"25% 2.00 KB/s"_s);
  const QString elided = QFontMetrics(list.font()).elidedText(file.path, Qt::ElideLeft, 120);
  EXPECT_TRUE(elided.endsWith(u"report-2024.pdf"_s) || elided.endsWith(u"pdf"_s));
  EXPECT_TRUE(elided.startsWith(QChar(0x2026)));

  // Delete: the row goes at once, while the core's answer is still held.
  mvtest_hold("session_cancel_job");
  QListView* view = list.list();
  view->resize(400, 300);
  const QRect row = view->visualRect(jobs.index(0));
  const QPoint at = rows.deleteRect(row).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &press);
  QApplication::sendEvent(view->viewport(), &release);
  EXPECT_EQ(jobs.rowCount(), 0);
  EXPECT_EQ(list.currentIndex(), 0);
  mvtest_release("session_cancel_job");
  deliverReplies();
  ASSERT_EQ(callsOf("session_cancel_job").size(), 1u);
  EXPECT_EQ(callsOf("session_cancel_job")[0]["actId"], running);
}

TEST_F(FileManagerPageTest, ClosingWaitsForTheFileModelBeforeTheSessionItsRegistrationAndTheWakeLockGo) {
  open();
  const QString tag = u"ft_123"_s;
  EXPECT_TRUE(context->registry().find<FFI>(tag));
  EXPECT_TRUE(sessionPageWakelocks(*context).isOn());
  mvtest_hold("session_peer_option");  // the panes store their directories on close
  managerPage.reset();
  deliverReplies();
  EXPECT_TRUE(context->registry().find<FFI>(tag));
  EXPECT_TRUE(sessionPageWakelocks(*context).isOn());
  EXPECT_TRUE(callsOf("session_close").empty());
  mvtest_release("session_peer_option");
  ASSERT_TRUE(run([&] { return !context->registry().find<FFI>(tag); }));
  EXPECT_FALSE(sessionPageWakelocks(*context).isOn());
  EXPECT_EQ(callsOf("session_close").size(), 1u);
}

TEST_F(FileManagerPageTest, FilesDroppedOnThePeersPaneGoUpIntoItsDirectoryAndOnThisComputersPaneNowhere) {
  FileManagerPage& page = open();
  QTemporaryDir desktop;
  write(desktop.filePath(u"dropped.txt"_s), "from the desktop");
  QDir().mkpath(desktop.filePath(u"folder/inner"_s));
  write(desktop.filePath(u"folder/inner/deep.txt"_s), "deep");
  auto ignored = page.handleDragDone({desktop.filePath(u"dropped.txt"_s)}, true);
  ASSERT_TRUE(ignored);
  EXPECT_FALSE(*ignored);
  EXPECT_EQ(page.jobController().rowCount(), 0);
  auto missing = page.handleDragDone({desktop.filePath(u"gone.txt"_s), desktop.filePath(u"dropped.txt"_s)}, false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), u"Cannot retrieve length of file"_s);
  EXPECT_EQ(page.jobController().rowCount(), 0);
  auto sent = page.handleDragDone({desktop.filePath(u"dropped.txt"_s), desktop.filePath(u"folder"_s)}, false);
  ASSERT_TRUE(sent && *sent);
  ASSERT_TRUE(run([&] {
    return read(remote.filePath(u"dropped.txt"_s)) == "from the desktop" &&
           read(remote.filePath(u"folder/inner/deep.txt"_s)) == "deep";
  }));
}

TEST_F(FileManagerPageTest, ADroppedFoldersEmptyFoldersAreMadeInsideTheTargetAndNowhereElse) {
  FileManagerPage& page = open();
  // The dropped folder lies outside the folder this computer's pane shows.
  QTemporaryDir desktop;
  ASSERT_FALSE(desktop.path().startsWith(page.model().localController().directory().path + u'/'));
  write(desktop.filePath(u"folder/inner/deep.txt"_s), "deep");
  QDir().mkpath(desktop.filePath(u"folder/hollow"_s));
  QDir().mkpath(desktop.filePath(u"folder/inner/void"_s));
  auto sent = page.handleDragDone({desktop.filePath(u"folder"_s)}, false);
  ASSERT_TRUE(sent && *sent);
  const QString target = remote.filePath(u"folder"_s);
  ASSERT_TRUE(run([&] {
    const JobController& jobs = page.jobController();
    return jobs.rowCount() == 1 && jobs.jobTable()[0].state == JobState::done &&
           callsOf("session_create_dir").size() == 2 && QDir(target + u"/hollow"_s).exists() &&
           QDir(target + u"/inner/void"_s).exists();
  }));
  std::set<QString> created;
  for (const auto& call : callsOf("session_create_dir")) created.insert(QString::fromStdString(call["path"].get<std::string>()));
  EXPECT_EQ(created, (std::set<QString>{target + u"/hollow"_s, target + u"/inner/void"_s}));
  EXPECT_EQ(read(target + u"/inner/deep.txt"_s), "deep");

  // The peer lists them as folders.
  const FileDirectory listed = finish(page.model().remoteController().fileFetcher().fetchDirectory(target, false, false));
  QStringList folders;
  for (const EntryPtr& entry : listed.entries) {
    if (entry->isDirectory()) folders << entry->name;
  }
  folders.sort();
  EXPECT_EQ(folders, (QStringList{u"hollow"_s, u"inner"_s}));
}

}  // namespace
}  // namespace marovane::ui::testing
