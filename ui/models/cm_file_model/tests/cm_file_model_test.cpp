// The connection manager's file log: transfers with their state and speed, removals, folders
// and renames per client, and the unread count they raise.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "cm_test_support.h"
#include "models/chat_model/chat_model.h"
#include "models/cm_file_model/cm_file_model.h"
#include "testing/model_signal_log.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

class CmFileModelTest : public CmWindowTest {
 protected:
  void SetUp() override {
    CmWindowTest::SetUp();
    addConnection(clientJson(7, "Alice", "111", {{"authorized", true}, {"is_file_transfer", true}}));
    addConnection(clientJson(8, "Bob", "222", {{"authorized", true}, {"is_file_transfer", true}}));
    files().updateCurrentClientId(7);
    files().updateCurrentClientId(8);
    clock.advance(0ms);
  }
  CmFileModel& files() { return global->cmFileModel(); }
  CmFileLogList& log(int id) { return *files().jobTable(id); }
  int unread(int id) { return server->clients().byId(id)->unreadCount; }
  void report(const char* key, const Json& value) {
    files().onFileTransferLog({{"name", "cm_file_transfer_log"}, {key, value.dump()}});
  }
  static Json transfer(int connId, int id, std::int64_t total, std::int64_t finished, std::int64_t transferred,
                       const Json& changes = Json::object()) {
    Json data{{"connId", connId},       {"id", std::to_string(id)}, {"dataSource", "/home/alice/report.pdf"},
              {"isRemote", false},      {"totalSize", total},       {"finishedSize", finished},
              {"transferred", transferred}, {"done", false},        {"cancel", false},
              {"error", ""}};
    for (const auto& [key, value] : changes.items()) data[key] = value;
    return data;
  }
};

TEST_F(CmFileModelTest, TransfersEndAsTheirReportsSay) {
  struct Case {
    const char* what;
    Json changes;
    std::int64_t reported;
    std::int64_t finished;
    JobState state;
    const char* display;
  };
  const Case cases[] = {
      {"more done than there is", Json::object(), 5000, 4096, JobState::done, "Finished"},
      {"cancelled", {{"cancel", true}}, 100, 100, JobState::done, "Skipped"},
      {"skipped", {{"error", "skipped"}}, 100, 100, JobState::done, "Skipped"},
      {"failed", {{"error", "disk full"}}, 100, 100, JobState::error, "Error"},
      {"going on", Json::object(), 100, 100, JobState::inProgress, "Transfer file"},
      {"done", {{"done", true}}, 100, 100, JobState::done, "Finished"},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    report("transfer", transfer(7, ++id, 4096, c.reported, c.reported, c.changes));
    const CmFileLog& entry = log(7).at(log(7).size() - 1);
    EXPECT_EQ(entry.finishedSize, c.finished);
    EXPECT_EQ(entry.state, c.state);
    EXPECT_EQ(entry.display([](const QString& text) { return text; }), QString::fromLatin1(c.display));
    EXPECT_EQ(entry.action, CmFileAction::localToRemote);
  }
  report("transfer", transfer(7, 99, 10, 5, 5, {{"isRemote", true}}));
  EXPECT_EQ(log(7).at(log(7).size() - 1).action, CmFileAction::remoteToLocal);
  EXPECT_EQ(unread(7), 7);
}

TEST_F(CmFileModelTest, EachEntrySamplesItsSpeedAtLeastASecondApartAlsoWhenClientsInterleave) {
  // Reports of two clients alternate every half second; each entry keeps its own samples.
  report("transfer", transfer(7, 1, 1 << 20, 1000, 1000));
  clock.advance(500ms);
  report("transfer", transfer(8, 1, 1 << 20, 1000, 1000));
  clock.advance(300ms);
  report("transfer", transfer(7, 1, 1 << 20, 3000, 3000));
  EXPECT_EQ(log(7).at(0).speed, 0.0) << "within a second the sizes change, not the speed";
  EXPECT_EQ(log(7).at(0).finishedSize, 3000);
  clock.advance(200ms);
  report("transfer", transfer(7, 1, 1 << 20, 5000, 5000));
  EXPECT_DOUBLE_EQ(log(7).at(0).speed, 4000.0);
  clock.advance(500ms);
  report("transfer", transfer(8, 1, 1 << 20, 7000, 7000));
  EXPECT_DOUBLE_EQ(log(8).at(0).speed, 6000.0);
  clock.advance(1500ms);
  report("transfer", transfer(7, 1, 1 << 20, 8000, 8000));
  EXPECT_DOUBLE_EQ(log(7).at(0).speed, 1500.0) << "3000 bytes over 2 s";
}

TEST_F(CmFileModelTest, RemovingAFolderReplacesTheRemovalsInsideIt) {
  for (const char* path : {"/srv/a/x.txt", "/srv/a\\y.txt", "/srv/ab.txt"}) {
    report("remove", Json{{"id", 1}, {"connId", 7}, {"path", path}, {"dir", false}});
  }
  report("create_dir", Json{{"id", 2}, {"connId", 7}, {"path", "/srv/a/new"}});
  ASSERT_EQ(unread(7), 4);
  report("remove", Json{{"id", 3}, {"connId", 7}, {"path", "/srv/a"}, {"dir", true}});
  QStringList paths;
  for (const CmFileLog& entry : log(7).items()) paths << entry.fileName;
  EXPECT_EQ(paths, (QStringList{u"/srv/ab.txt"_s, u"/srv/a/new"_s, u"/srv/a"_s}));
  EXPECT_EQ(log(7).at(2).action, CmFileAction::remove);
  EXPECT_EQ(log(7).at(2).state, JobState::done);
  EXPECT_EQ(unread(7), 3) << "two entries inside went, one came";
  // A count below the number removed is only raised.
  report("remove", Json{{"id", 5}, {"connId", 7}, {"path", "/srv/b/1"}});
  report("remove", Json{{"id", 6}, {"connId", 7}, {"path", "/srv/b/2"}});
  server->clients().setUnreadCount(7, 1);
  report("remove", Json{{"id", 7}, {"connId", 7}, {"path", "/srv/b"}, {"dir", true}});
  EXPECT_EQ(unread(7), 2);
  report("rename", Json{{"connId", 7}, {"path", "/srv/ab.txt"}, {"newName", "cd.txt"}});
  EXPECT_EQ(log(7).at(log(7).size() - 1).fileName, u"/srv/ab.txt -> cd.txt"_s);
  EXPECT_EQ(log(7).at(log(7).size() - 1).action, CmFileAction::rename);
}

TEST_F(CmFileModelTest, TheLogTheOperatorLooksAtRaisesNoUnreadCount) {
  ChatModel& chat = global->chatModel();
  chat.isConnManager = true;
  server->jumpTo(8);
  run(chat.toggleCMFilePage());
  ASSERT_TRUE(chat.isShowCMSidePage());
  report("create_dir", Json{{"id", 1}, {"connId", 8}, {"path", "/srv/b"}});
  report("transfer", transfer(8, 2, 10, 5, 5));
  EXPECT_EQ(unread(8), 0);
  report("create_dir", Json{{"id", 1}, {"connId", 7}, {"path", "/srv/b"}});
  EXPECT_EQ(unread(7), 1);
}

TEST_F(CmFileModelTest, ReportsThatCannotBeReadChangeNothingAndThoseForAClientNotListedAreDropped) {
  report("transfer", Json::array({transfer(7, 1, 10, 5, 5), {{"connId", 7}, {"id", "2"}, {"totalSize", "ten"}},
                                  transfer(7, 3, 10, 5, 5)}));
  ASSERT_EQ(log(7).size(), 1) << "the objects before the bad one keep their changes";
  files().onFileTransferLog({{"name", "cm_file_transfer_log"}, {"create_dir", "{not json"}});
  report("rename", Json{{"connId", 7}, {"path", 3}});
  report("create_dir", Json{{"id", 1}, {"connId", 42}, {"path", "/srv/b"}});
  files().onFileTransferLog({{"name", "cm_file_transfer_log"}, {"other", "{}"}});
  EXPECT_EQ(log(7).size(), 1);
  EXPECT_EQ(files().jobTable(42), nullptr);
  // An id that is no number is 0.
  report("transfer", transfer(7, 0, 10, 5, 5, {{"id", "x1"}}));
  EXPECT_EQ(log(7).at(1).id, 0);
}

// The window stays hidden for a client, so its card never selects its tab: what it does with the
// files is kept, counted unread, and shown once its tab is selected.
TEST_F(CmFileModelTest, AClientWhoseTabWasNeverSelectedKeepsItsLogUntilItShows) {
  addConnection(clientJson(9, "Carol", "333", {{"authorized", true}, {"is_file_transfer", true}}));
  report("transfer", transfer(9, 1, 10, 5, 5));
  report("create_dir", Json{{"id", 2}, {"connId", 9}, {"path", "/srv/c"}});
  report("rename", Json{{"connId", 9}, {"path", "/srv/c"}, {"newName", "d"}});
  report("remove", Json{{"id", 3}, {"connId", 9}, {"path", "/srv/d"}, {"dir", true}});
  ASSERT_NE(files().jobTable(9), nullptr);
  EXPECT_EQ(log(9).size(), 4);
  EXPECT_EQ(unread(9), 4);

  files().updateCurrentClientId(9);
  clock.advance(0ms);
  ASSERT_EQ(files().currentJobTable(), files().jobTable(9));
  QStringList shown;
  for (const CmFileLog& entry : files().currentJobTable()->items()) shown << entry.fileName;
  EXPECT_EQ(shown, (QStringList{u"/home/alice/report.pdf"_s, u"/srv/c"_s, u"/srv/c -> d"_s, u"/srv/d"_s}));
}

TEST_F(CmFileModelTest, ANewEntryIsOneInsertAndAReportOnItOneChange) {
  CmFileLogList& list = log(7);
  QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ModelSignalLog signals(list);
  report("transfer", transfer(7, 1, 100, 10, 10));
  EXPECT_EQ(signals.take(), QStringList{u"insert 0"_s});
  report("transfer", transfer(7, 1, 100, 20, 20));
  EXPECT_EQ(signals.take(), QStringList{u"change 0 finishedSize"_s});
  report("transfer", transfer(7, 1, 100, 20, 20));
  EXPECT_EQ(signals.take(), QStringList());
  report("remove", Json{{"id", 2}, {"connId", 7}, {"path", "/a/b"}});
  report("remove", Json{{"id", 3}, {"connId", 7}, {"path", "/a"}, {"dir", true}});
  EXPECT_EQ(signals.take(), (QStringList{u"insert 1"_s, u"remove 1"_s, u"insert 1"_s}));
}

TEST_F(CmFileModelTest, TheSelectedClientsLogIsShownAfterAZeroDelay) {
  EXPECT_EQ(files().currentJobTable(), &log(8));
  files().updateCurrentClientId(9);
  EXPECT_EQ(files().currentJobTable(), &log(8));
  clock.advance(0ms);
  EXPECT_EQ(files().currentJobTable(), files().jobTable(9));
}

}  // namespace
}  // namespace marovane::ui::testing
