// The file model's pure parts: sorting, the selection, the pane path rules, job rows and their
// status texts, the core's reports and the conflict batches.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "common/widgets/overlay_dialog_manager.h"
#include "models/file_model/file_directory.h"
#include "models/file_model/job_controller.h"
#include "models/file_model/path_util.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

Entry makeEntry(int type, const QString& path, std::int64_t size = 0) {
  Entry made;
  made.entryType = type;
  made.path = path;
  made.size = size;
  return made;
}

EntryPtr entry(int type, const QString& name, std::int64_t size = 0, std::int64_t modified = 0) {
  auto made = std::make_shared<Entry>(makeEntry(type, QString(), size));
  made->name = name;
  made->modifiedTime = modified;
  return made;
}

QStringList names(const std::vector<EntryPtr>& entries) {
  QStringList list;
  for (const EntryPtr& e : entries) list.append(e->name);
  return list;
}

QString same(const QString& text) { return text; }

TEST(FileSortTest, EachKeyAndDirectionKeepsDirectoriesOnTopExceptByModificationTime) {
  const std::vector<EntryPtr> listing{entry(4, u"b.TXT"_s, 10, 5), entry(0, u"Zed"_s, 0, 9), entry(4, u"a.zip"_s, 30, 1),
                                      entry(0, u"alpha"_s, 0, 2), entry(4, u"C"_s, 20, 7)};
  struct Case {
    SortBy key;
    bool ascending;
    QStringList order;
  };
  const Case cases[] = {
      {SortBy::name, true, {u"alpha"_s, u"Zed"_s, u"a.zip"_s, u"b.TXT"_s, u"C"_s}},
      {SortBy::name, false, {u"Zed"_s, u"alpha"_s, u"C"_s, u"b.TXT"_s, u"a.zip"_s}},
      {SortBy::type, true, {u"alpha"_s, u"Zed"_s, u"C"_s, u"b.TXT"_s, u"a.zip"_s}},  // "c" < "txt" < "zip"
      {SortBy::type, false, {u"Zed"_s, u"alpha"_s, u"a.zip"_s, u"b.TXT"_s, u"C"_s}},
      {SortBy::size, true, {u"alpha"_s, u"Zed"_s, u"a.zip"_s, u"C"_s, u"b.TXT"_s}},  // largest first
      {SortBy::size, false, {u"Zed"_s, u"alpha"_s, u"b.TXT"_s, u"C"_s, u"a.zip"_s}},
      {SortBy::modified, true, {u"Zed"_s, u"C"_s, u"b.TXT"_s, u"alpha"_s, u"a.zip"_s}},  // newest first
      {SortBy::modified, false, {u"a.zip"_s, u"alpha"_s, u"b.TXT"_s, u"C"_s, u"Zed"_s}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(sortEntries(listing, c.key, c.ascending)), c.order)
        << sortByText(c.key).toStdString() << (c.ascending ? " ascending" : " descending");
  }
  const std::vector<EntryPtr> drives{entry(3, u"D:"_s), entry(3, u"C:"_s), entry(3, u"E:"_s)};
  for (SortBy key : {SortBy::name, SortBy::type, SortBy::modified, SortBy::size}) {
    for (bool ascending : {true, false}) EXPECT_EQ(sortEntries(drives, key, ascending).size(), 3u);
  }
}

TEST(FileDirectoryTest, ListingsNeedEveryKeyAndGetFullPathsByTheirSidesRules) {
  EXPECT_FALSE(FileDirectory::fromJsonText(uR"({"id":0,"path":"/x"})"_s));
  EXPECT_FALSE(FileDirectory::fromJsonText(uR"({"id":0,"path":"/x","entries":[{"name":"a"}]})"_s));
  auto windows = FileDirectory::fromJsonText(
      uR"({"id":0,"path":"C:\\Users","entries":[{"entry_type":4,"modified_time":1,"name":"a.txt","size":3}]})"_s);
  ASSERT_TRUE(windows);
  windows->format(true);
  EXPECT_EQ(windows->entries[0]->path, u"C:\\Users\\a.txt"_s);
  auto posix = FileDirectory::fromJsonText(uR"({"id":0,"path":"/","entries":[{"entry_type":0,"modified_time":1,"name":"etc","size":0}]})"_s);
  ASSERT_TRUE(posix);
  posix->format(false);
  EXPECT_EQ(posix->entries[0]->path, u"/etc"_s);
}

TEST(SelectedItemsTest, DrivesStayOutAndANewListingKeepsOnlySamePathsOfTheSameKind) {
  SelectedItems selection(true);
  auto file = entry(4, u"f"_s);
  file->path = u"/d/f"_s;
  auto dir = entry(0, u"g"_s);
  dir->path = u"/d/g"_s;
  auto drive = entry(3, u"C:"_s);
  selection.add(drive);
  EXPECT_FALSE(selection.valid());
  selection.add(file);
  selection.add(file);
  selection.add(dir);
  EXPECT_EQ(selection.items().size(), 2u);
  selection.selectAll({drive});
  EXPECT_FALSE(selection.valid());
  selection.replace({file, dir});
  auto newFile = entry(4, u"f"_s);
  newFile->path = u"/d/f"_s;
  auto nowAFile = entry(4, u"g"_s);
  nowAFile->path = u"/d/g"_s;
  selection.reconcile({newFile, nowAFile});
  ASSERT_EQ(selection.items().size(), 1u);
  EXPECT_EQ(selection.items()[0], newFile);
}

TEST(PathUtilTest, NamesAndOtherSidePathsFollowEachSidesRules) {
  struct NameCase {
    QString name;
    bool posix;
    bool windows;
  };
  const NameCase names[] = {{u""_s, false, false},         {u"a.txt"_s, true, true},   {u"a:b"_s, true, false},
                            {u"a/b"_s, false, false},      {u"a\\b"_s, true, false},   {u"what?"_s, true, false},
                            {QString(QChar(0)), false, false}, {u"trailing."_s, true, true}};
  for (const NameCase& c : names) {
    EXPECT_EQ(PathUtil::validName(c.name, false), c.posix) << c.name.toStdString();
    EXPECT_EQ(PathUtil::validName(c.name, true), c.windows) << c.name.toStdString();
  }
  EXPECT_EQ(PathUtil::getOtherSidePath(u"/home/me"_s, u"/home/me/a/empty"_s, false, u"C:\\Users\\peer"_s, true),
            u"C:\\Users\\peer\\a\\empty"_s);
  EXPECT_EQ(PathUtil::getOtherSidePath(u"C:\\data"_s, u"C:/data/x/y"_s, true, u"/srv"_s, false), u"/srv/x/y"_s);
  // A path that is not below the base would need ".." steps out of the target: refused.
  for (const QString& outside : {u"/home/other/empty"_s, u"/home/me/../other"_s, u"/elsewhere"_s}) {
    EXPECT_FALSE(PathUtil::getOtherSidePath(u"/home/me"_s, outside, false, u"/srv"_s, false)) << outside.toStdString();
  }
  EXPECT_FALSE(PathUtil::getOtherSidePath(u"C:\\data"_s, u"D:\\data\\x"_s, true, u"/srv"_s, false));
  EXPECT_EQ(PathUtil::dirname(u"C:\\"_s, true), u"C:\\"_s);
  EXPECT_EQ(PathUtil::dirname(u"C:\\a"_s, true), u"C:\\"_s);
  EXPECT_EQ(PathUtil::split(u"C:\\a\\b"_s, true), (QStringList{u"C:\\"_s, u"a"_s, u"b"_s}));
  EXPECT_EQ(PathUtil::split(u"/a/b"_s, false), (QStringList{u"/"_s, u"a"_s, u"b"_s}));
  EXPECT_TRUE(AndroidDocuments::isRoot(u"/@marovane/tree/x/y"_s));
  EXPECT_FALSE(AndroidDocuments::isRoot(u"/@marovane/tree/x/y/z"_s));
}

JobProgress job(JobType type, JobState state, bool reported, int fileNum, int fileCount, std::int64_t finished,
                std::int64_t total, QString err = {}) {
  JobProgress j;
  j.type = type;
  j.state = state;
  j.reported = reported;
  j.fileNum = fileNum;
  j.fileCount = fileCount;
  j.finishedSize = finished;
  j.totalSize = total;
  j.err = std::move(err);
  return j;
}

TEST(JobProgressTest, StatusTextsOfEachKindAndState) {
  const std::int64_t mib = 1 << 20;
  struct Case {
    JobProgress job;
    QString status;
  };
  const Case cases[] = {
      {job(JobType::transfer, JobState::inProgress, true, 2, 10, mib, 4 * mib), u"3/10 files, 1.00 MB / 4.00 MB"_s},
      {job(JobType::transfer, JobState::inProgress, false, 2, 10, 0, 4 * mib), u"2/10 files"_s},
      {job(JobType::transfer, JobState::done, true, 9, 10, mib, 4 * mib), u"Finished, 10/10 files, 4.00 MB"_s},
      {job(JobType::transfer, JobState::done, true, 0, 1, 0, 5, u"skipped"_s), u"Skipped, 1/1 files, 5.00 B"_s},
      {job(JobType::transfer, JobState::done, true, 0, 1, 0, 0, u"cancel"_s), u"Cancel, 1/1 files"_s},
      {job(JobType::transfer, JobState::error, true, 0, 1, 0, 2048, u"Permission denied"_s), u"Error, 1/1 files, 2.00 KB"_s},
      {job(JobType::transfer, JobState::paused, false, 3, 0, 0, 0), u"0/0 files"_s},
      {job(JobType::deleteFile, JobState::none, false, 0, 0, 0, 0), u"Waiting"_s},
      {job(JobType::deleteFile, JobState::error, true, 0, 0, 0, 0, u"cancel"_s), u"Cancel"_s},
      {job(JobType::deleteDir, JobState::none, true, 1, 5, 0, 0), u"2/5 files"_s},
      {job(JobType::deleteDir, JobState::done, true, 4, 5, 0, 100), u"Finished 5/5 files, 100.00 B"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(c.job.getStatus(same), c.status);
  EXPECT_EQ(job(JobType::transfer, JobState::inProgress, true, 0, 1, mib, 4 * mib).percentText(), u"25%"_s);
  EXPECT_EQ(job(JobType::transfer, JobState::inProgress, true, 0, 1, 0, 0).percentText(), u"0%"_s);
}

class JobControllerTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    startSession();
    controller = &ffi->fileModel().jobController();
    tester = std::make_unique<QAbstractItemModelTester>(controller, QAbstractItemModelTester::FailureReportingMode::Fatal);
  }
  int addDir(int fileCount) { return controller->addDeleteDirJob(makeEntry(0, u"/d"_s), false, fileCount); }
  int addTransfer(bool isRemote = false) {
    return controller->addTransferJob(makeEntry(4, u"/f"_s, 100), isRemote);
  }
  static SessionEvent report(const char* name, int id, std::string fileNum, std::string err = "") {
    SessionEvent event{{"name", name}, {"id", std::to_string(id)}, {"file_num", fileNum}, {"speed", "1.5"}};
    if (!err.empty()) event["err"] = err;
    return event;
  }
  const JobProgress& row(int id) { return *controller->jobById(id); }

  JobController* controller = nullptr;
  std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(JobControllerTest, ReportsChangeOnlyTheirRowAndDeletionReportsComeInOrder) {
  const int transfer = addTransfer();
  const int dir = addDir(5);
  std::vector<int> changedRows;
  QObject::connect(controller, &QAbstractItemModel::dataChanged, controller,
                   [&](const QModelIndex& from, const QModelIndex& to) {
                     EXPECT_EQ(from, to);
                     changedRows.push_back(from.row());
                   });
  controller->tryUpdateJobProgress({{"id", std::to_string(transfer)}, {"file_num", "0"}, {"speed", "10.5"}, {"finished_size", "40"}});
  EXPECT_TRUE(row(transfer).reported);
  EXPECT_EQ(row(transfer).finishedSize, 40);
  EXPECT_EQ(changedRows, std::vector<int>{0});

  EXPECT_FALSE(controller->jobDone(report("job_done", dir, "2")));
  EXPECT_EQ(row(dir).state, JobState::none);
  EXPECT_TRUE(controller->jobDone(report("job_done", dir, "1")));  // stale
  EXPECT_EQ(row(dir).fileNum, 2);
  EXPECT_TRUE(controller->jobDone(report("job_done", dir, "4")));
  EXPECT_EQ(row(dir).state, JobState::done);

  controller->jobError(report("job_error", transfer, "0", "skipped"));
  EXPECT_EQ(row(transfer).display(same), u"Skipped"_s);
  EXPECT_EQ(row(transfer).finishedSize, row(transfer).totalSize);
  // A report after a cancel by the user does not mark it failed.
  const int cancelled = addTransfer();
  controller->updateJobStatus(cancelled, std::nullopt, JobState::done);
  controller->jobError(report("job_error", cancelled, "0", "Broken pipe"));
  EXPECT_EQ(row(cancelled).display(same), u"Cancel"_s);
  // A failed receive is not brought back by a late completion.
  const int receive = addTransfer(true);
  controller->jobError(report("job_error", receive, "0", "No space left on device"));
  EXPECT_TRUE(controller->jobDone(report("job_done", receive, "0")));
  EXPECT_EQ(row(receive).state, JobState::error);
  controller->removeJobAt(0);
  EXPECT_EQ(controller->getJob(transfer), -1);
}

TEST_F(JobControllerTest, ATransferDoneWithoutAFileNumberEndsAtFileZeroAndAnUnreadableOneKeepsItsNumber) {
  struct Case {
    const char* what;
    std::optional<std::string> fileNum;  // none: the key is absent
    int shown;
  };
  const Case cases[] = {{"absent", std::nullopt, 0}, {"a number", "5", 5}, {"no number", "five", 3}};
  for (const Case& c : cases) {
    const int id = addTransfer();
    controller->tryUpdateJobProgress({{"id", std::to_string(id)}, {"file_num", "3"}, {"speed", "1"}, {"finished_size", "1"}});
    ASSERT_EQ(row(id).fileNum, 3) << c.what;
    SessionEvent done{{"name", "job_done"}, {"id", std::to_string(id)}, {"speed", "2"}};
    if (c.fileNum) done["file_num"] = *c.fileNum;
    EXPECT_TRUE(controller->jobDone(done)) << c.what;
    EXPECT_EQ(row(id).state, JobState::done) << c.what;
    EXPECT_EQ(row(id).fileNum, c.shown) << c.what;
  }
}

TEST_F(JobControllerTest, ADeleteFileReportWhileTheRemovalWaitsDoesNotRefreshThePanes) {
  const int file = controller->addDeleteFileJob(makeEntry(4, u"/f"_s), false);
  auto waiting = settle(controller->jobResultListener().start());
  EXPECT_FALSE(controller->jobDone(report("job_done", file, "0")));
  ASSERT_TRUE(waiting->done);
  EXPECT_EQ(eventTextOr(*waiting->value, "id"), QString::number(file));
  EXPECT_TRUE(controller->jobDone(report("job_done", file, "0")));
  auto timedOut = settle(controller->jobResultListener().start());
  auto second = settle(controller->jobResultListener().start());
  EXPECT_EQ(second->errorText(), "Already start listen");
  clock.advance(std::chrono::seconds(5));
  EXPECT_EQ(timedOut->errorText(), "Time out");
}

TEST_F(JobControllerTest, BatchesRememberOneAnswerUntilTheirLastJobLeaves) {
  const int a = addTransfer(), b = addTransfer(), alone = addTransfer();
  controller->registerTransferConflictBatch({a, b});
  controller->registerTransferConflictBatch({alone});
  ASSERT_TRUE(controller->transferConflictBatchId(a));
  EXPECT_EQ(controller->transferConflictBatchId(a), controller->transferConflictBatchId(b));
  EXPECT_NE(controller->transferConflictBatchId(a), controller->transferConflictBatchId(alone));
  controller->rememberTransferConflictBatch(a, true);
  const int batch = *controller->transferConflictBatchId(a);
  EXPECT_EQ(controller->transferConflictRememberOverrideConfirm(batch), true);
  controller->unregisterTransferConflictJob(a);
  EXPECT_EQ(controller->rememberedBatchId(), batch);
  controller->jobDone(report("job_done", b, "0"));  // the batch's last job finished
  EXPECT_FALSE(controller->rememberedBatchId());

  const int c = addTransfer(), d = addTransfer();
  controller->registerTransferConflictBatch({c, d});
  settle(controller->cancelTransferConflictBatch(c));
  deliverReplies();
  EXPECT_EQ(row(c).display(same), u"Cancel"_s);
  EXPECT_EQ(row(d).display(same), u"Cancel"_s);
  EXPECT_FALSE(controller->hasTransferConflictJob(d));
  std::vector<int> cancelled;
  for (const auto& call : callsOf("session_cancel_job")) cancelled.push_back(call["actId"].get<int>());
  EXPECT_EQ(cancelled, (std::vector<int>{c, d}));
}

TEST_F(JobControllerTest, ARestoredJobIsAPausedRowOrResumesAtOnceWithItsOwnId) {
  auto value = [](bool autoStart) {
    return nlohmann::json{{"remote", "/peer/f"}, {"to", "/here/f"}, {"show_hidden", false}, {"file_num", 2},
                          {"is_remote", true},   {"auto_start", autoStart}, {"id", 77}}
        .dump();
  };
  settle(controller->loadLastJob({{"name", "load_last_job"}, {"value", value(false)}}));
  deliverReplies();
  ASSERT_EQ(controller->rowCount(), 1);
  const JobProgress paused = controller->jobTable()[0];
  EXPECT_EQ(paused.state, JobState::paused);
  EXPECT_NE(paused.id, 77);
  EXPECT_EQ(paused.jobName, u"/peer/f"_s);
  settle(controller->loadLastJob({{"name", "load_last_job"}, {"value", value(true)}}));
  deliverReplies();
  EXPECT_EQ(controller->rowCount(), 1);
  ASSERT_EQ(callsOf("session_resume_job").size(), 1u);
  EXPECT_EQ(callsOf("session_resume_job")[0]["actId"], 77);
  EXPECT_EQ(callsOf("session_add_job")[1]["path"], "/peer/f");
  EXPECT_EQ(callsOf("session_add_job")[1]["to"], "/here/f");
}

TEST_F(JobControllerTest, TheOneWayTipShowsAtMostOnceInThreeSecondsAndNotAtTheStart) {
  const int id = addTransfer();
  auto tip = report("job_error", id, "0", "one-way-file-transfer-tip");
  auto shown = [&] { return ffi->dialogManager().tags().size(); };
  controller->jobError(tip);
  EXPECT_EQ(shown(), 0u);
  clock.advance(std::chrono::milliseconds(3001));
  controller->jobError(tip);
  controller->jobError(tip);
  EXPECT_EQ(shown(), 1u);
}

}  // namespace
}  // namespace marovane::ui::testing
