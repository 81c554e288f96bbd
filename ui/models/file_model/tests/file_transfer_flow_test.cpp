// A file-transfer session end to end on the stand-in, whose peer keeps its files in a folder of
// this machine: real copies both ways, overwrite questions, failures, deletions and resumption.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFileInfo>

#include "common/widgets/dialog/dialog_text_field.h"
#include "file_session_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class FileTransferFlowTest : public FileSessionTest {
 protected:
  QStringList rowTexts() {
    QStringList texts;
    for (const JobProgress& job : jobs().jobTable()) texts.append(job.display([](const QString& t) { return t; }));
    return texts;
  }
  // Answers every overwrite question as told; returns how many were asked.
  int answerQuestions(const QString& button, bool forAll) {
    int asked = 0;
    run([&] {
      if (QWidget* dialog = dialogWith(u"This file exists"_s)) {
        ++asked;
        if (forAll) tickForAll(dialog);
        press(dialog, button);
      }
      return allJobsEnded() && model().evtLoop().pendingCount() == 0 && dialogWith(u"This file exists"_s) == nullptr;
    });
    return asked;
  }
};

TEST_F(FileTransferFlowTest, AFolderAndALargeFileGoToThePeerAndComeBackIdentical) {
  const QByteArray big(10 << 20, 'x');
  write(local.filePath(u"album/a.txt"_s), "alpha");
  write(local.filePath(u"album/deep/inner/b with blanks.txt"_s), "bravo");
  QDir().mkpath(local.filePath(u"album/empty"_s));
  write(local.filePath(u"big.bin"_s), big);
  startFileSession();

  send(localPane(), {u"album"_s, u"big.bin"_s});
  ASSERT_TRUE(run([&] { return jobs().rowCount() == 2 && allJobsEnded() && QDir(remote.filePath(u"album/empty"_s)).exists(); }));
  EXPECT_EQ(rowTexts(), (QStringList{u"Finished"_s, u"Finished"_s}));
  EXPECT_EQ(sha256(remote.filePath(u"big.bin"_s)), sha256(local.filePath(u"big.bin"_s)));
  EXPECT_EQ(read(remote.filePath(u"album/deep/inner/b with blanks.txt"_s)), "bravo");

  QTemporaryDir back;
  ASSERT_TRUE(finish(localPane().openDirectory(back.path())));
  ASSERT_TRUE(run([&] { return entryOf(remotePane(), u"album"_s)->isDirectory(); }));
  send(remotePane(), {u"album"_s, u"big.bin"_s});
  ASSERT_TRUE(run([&] { return jobs().rowCount() == 4 && allJobsEnded() && QDir(back.filePath(u"album/empty"_s)).exists(); }));
  EXPECT_EQ(rowTexts().mid(2), (QStringList{u"Finished"_s, u"Finished"_s}));
  EXPECT_EQ(sha256(back.filePath(u"big.bin"_s)), sha256(local.filePath(u"big.bin"_s)));
  EXPECT_EQ(read(back.filePath(u"album/a.txt"_s)), "alpha");
  EXPECT_EQ(read(back.filePath(u"album/deep/inner/b with blanks.txt"_s)), "bravo");
  // Nothing of the temporary names is left.
  EXPECT_EQ(QDir(back.filePath(u"album"_s)).entryList(QDir::Hidden | QDir::Files), QStringList{u"a.txt"_s});
}

TEST_F(FileTransferFlowTest, NamesAsLongAsTheFileSystemAllowsGoBothWays) {
  // 248 and 255 bytes, and 254 bytes of two-byte characters.
  QStringList names{QString(248, u'a'), QString(255, u'b'), QString(127, QChar(0x00E9))};
  names.sort();
  for (const QString& name : names) {
    ASSERT_LE(name.toUtf8().size(), 255);
    write(local.filePath(name), "here " + name.toUtf8());
    write(remote.filePath(u"far/"_s + name), "there " + name.toUtf8());
  }
  startFileSession();
  send(localPane(), names);
  ASSERT_TRUE(run([&] { return jobs().rowCount() == 3 && allJobsEnded(); }));
  EXPECT_EQ(rowTexts(), (QStringList{u"Finished"_s, u"Finished"_s, u"Finished"_s}));
  for (const QString& name : names) EXPECT_EQ(read(remote.filePath(name)), "here " + name.toUtf8());

  QTemporaryDir back;
  ASSERT_TRUE(finish(localPane().openDirectory(back.path())));
  send(remotePane(), {u"far"_s});
  ASSERT_TRUE(run([&] { return jobs().rowCount() == 4 && allJobsEnded(); }));
  EXPECT_EQ(rowTexts().last(), u"Finished"_s);
  for (const QString& name : names) EXPECT_EQ(read(back.filePath(u"far/"_s + name)), "there " + name.toUtf8());
  QStringList arrived = QDir(back.filePath(u"far"_s)).entryList(QDir::Hidden | QDir::Files);
  arrived.sort();
  EXPECT_EQ(arrived, names) << "nothing of the hidden names is left";
}

TEST_F(FileTransferFlowTest, ExistingTargetsAreSkippedCancelledOrOverwrittenForAll) {
  struct Case {
    QString button;
    bool forAll;
    int asked;
    QString row;
    bool replaced;
  };
  const Case cases[] = {
      {u"Skip"_s, false, 3, u"Skipped"_s, false},
      {u"Cancel"_s, false, 1, u"Cancel"_s, false},
      {u"OK"_s, true, 1, u"Finished"_s, true},
  };
  const QStringList names{u"one.txt"_s, u"two.txt"_s, u"three.txt"_s};
  for (const QString& name : names) {
    write(local.filePath(name), "new " + name.toUtf8());
    write(remote.filePath(name), "old");
  }
  startFileSession();
  int rowsBefore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button.toStdString());
    const std::size_t cancelsBefore = callsOf("session_cancel_job").size();
    send(localPane(), names);
    EXPECT_EQ(answerQuestions(c.button, c.forAll), c.asked);
    QStringList rows = rowTexts().mid(rowsBefore);
    EXPECT_EQ(rows, (QStringList{c.row, c.row, c.row}));
    for (const QString& name : names) {
      EXPECT_EQ(read(remote.filePath(name)), c.replaced ? "new " + name.toUtf8() : QByteArray("old"));
    }
    if (c.button == u"Cancel"_s) {
      ASSERT_TRUE(run([&] { return callsOf("session_cancel_job").size() == cancelsBefore + 3; }));
      std::set<int> cancelled;
      const auto calls = callsOf("session_cancel_job");
      for (std::size_t i = cancelsBefore; i < calls.size(); ++i) cancelled.insert(calls[i]["actId"].get<int>());
      std::set<int> expected;
      for (int row = rowsBefore; row < jobs().rowCount(); ++row) expected.insert(jobs().jobTable()[std::size_t(row)].id);
      EXPECT_EQ(cancelled, expected);
    }
    rowsBefore = jobs().rowCount();
  }
}

TEST_F(FileTransferFlowTest, ClosingWhileThePanesStillStartEndsTheirStart) {
  // The start waits on the clock before it reads the stored folders; a window closed meanwhile
  // may take its bridge with it, so nothing of the start may run after the close.
  startFileSession({}, /*waitForPanes=*/false);
  auto storedFolderReads = [] {
    std::size_t reads = 0;
    for (const auto& call : callsOf("session_get_peer_option")) {
      const std::string name = call.value("name", "");
      if (name == "local_dir" || name == "remote_dir") ++reads;
    }
    return reads;
  };
  ASSERT_EQ(storedFolderReads(), 0u);
  finish(model().close());
  clock.advance(std::chrono::seconds(10));
  run([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(storedFolderReads(), 0u);
  EXPECT_TRUE(localPane().directory().path.isEmpty());
}

TEST_F(FileTransferFlowTest, AFailureFailsOnlyItsRowWithTheSystemsTextAndLeavesNothingUnderTheTargetsName) {
  write(local.filePath(u"vanishing.txt"_s), "gone soon");
  write(local.filePath(u"kept.txt"_s), "kept");
  QTemporaryDir elsewhere;
  // The folder received next already stands here as a link to a folder elsewhere.
  write(remote.filePath(u"linked/secret.txt"_s), "peer data");
  ASSERT_EQ(::symlink(elsewhere.path().toUtf8().constData(), local.filePath(u"linked"_s).toUtf8().constData()), 0);
  startFileSession();

  QFile::remove(local.filePath(u"vanishing.txt"_s));
  send(localPane(), {u"vanishing.txt"_s, u"kept.txt"_s});
  send(remotePane(), {u"linked"_s});
  ASSERT_TRUE(run([&] { return jobs().rowCount() == 3 && allJobsEnded(); }));
  const auto& table = jobs().jobTable();
  EXPECT_EQ(table[0].state, JobState::error);
  EXPECT_EQ(table[0].err, u"No such file or directory"_s);
  EXPECT_EQ(table[1].display([](const QString& t) { return t; }), u"Finished"_s);
  EXPECT_EQ(table[2].state, JobState::error);
  EXPECT_EQ(table[2].err, u"Too many levels of symbolic links"_s);
  EXPECT_FALSE(QFileInfo::exists(remote.filePath(u"vanishing.txt"_s)));
  EXPECT_EQ(read(remote.filePath(u"kept.txt"_s)), "kept");
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST_F(FileTransferFlowTest, ReceivedNamesThatAreNoNamesHereFailTheirRowAndSendNothing) {
  write(remote.filePath(u"fine.txt"_s), "fine");
  startFileSession();
  auto bad = std::make_shared<Entry>();
  bad->name = u".."_s;
  bad->path = remote.path() + u"/.."_s;
  finish(remotePane().sendFiles({bad, entryOf(remotePane(), u"fine.txt"_s)}, false, localPane().directoryData()));
  ASSERT_TRUE(run([&] { return allJobsEnded(); }));
  EXPECT_EQ(jobs().jobTable()[0].err, u"Invalid file name: .."_s);
  EXPECT_EQ(callsOf("session_send_files").size(), 1u);
  EXPECT_EQ(read(local.filePath(u"fine.txt"_s)), "fine");
}

// A received folder whose empty folder would be made through a link on this computer: its job
// is cancelled and fails with the link, and nothing is made there or behind the link.
TEST_F(FileTransferFlowTest, AReceivedFolderWhoseEmptyFolderLeadsThroughALinkFailsAndMakesNothing) {
  QDir().mkpath(remote.filePath(u"album/sub/empty"_s));
  QDir().mkpath(local.filePath(u"album"_s));
  QTemporaryDir elsewhere;
  ASSERT_EQ(::symlink(elsewhere.path().toUtf8().constData(), local.filePath(u"album/sub"_s).toUtf8().constData()), 0);
  startFileSession();

  send(remotePane(), {u"album"_s});
  ASSERT_TRUE(run([&] { return jobs().rowCount() == 1 && allJobsEnded() && !callsOf("session_cancel_job").empty(); }));
  const JobProgress& row = jobs().jobTable()[0];
  EXPECT_EQ(row.state, JobState::error);
  EXPECT_EQ(row.err, u"Download directory contains a link: "_s + local.filePath(u"album/sub"_s));
  EXPECT_EQ(callsOf("session_cancel_job").front()["actId"], row.id);
  run([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(callsOf("session_create_dir").empty());
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

// Peers before 1.3.3 know no empty-folder listing of what they send: what is received from one
// gets none, what is sent to one still does.
TEST_F(FileTransferFlowTest, APeerOlderThanTheEmptyFolderListingGetsNoneAskedOfWhatItSends) {
  QDir().mkpath(remote.filePath(u"theirs/empty"_s));
  write(remote.filePath(u"theirs/a.txt"_s), "a");
  QDir().mkpath(local.filePath(u"mine/empty"_s));
  write(local.filePath(u"mine/b.txt"_s), "b");
  startFileSession({{"version", "1.3.2"}});

  send(remotePane(), {u"theirs"_s});
  ASSERT_TRUE(run([&] { return jobs().rowCount() == 1 && allJobsEnded(); }));
  EXPECT_EQ(read(local.filePath(u"theirs/a.txt"_s)), "a");
  run([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(callsOf("session_read_remote_empty_dirs_recursive_sync").empty());
  EXPECT_FALSE(QFileInfo::exists(local.filePath(u"theirs/empty"_s)));

  send(localPane(), {u"mine"_s});
  ASSERT_TRUE(run([&] { return jobs().rowCount() == 2 && allJobsEnded() && QDir(remote.filePath(u"mine/empty"_s)).exists(); }));
}

TEST_F(FileTransferFlowTest, APeerOfTheEmptyFolderListingsVersionGetsThemAsked) {
  QDir().mkpath(remote.filePath(u"theirs/empty"_s));
  write(remote.filePath(u"theirs/a.txt"_s), "a");
  startFileSession({{"version", "1.3.3"}});
  send(remotePane(), {u"theirs"_s});
  ASSERT_TRUE(run([&] { return jobs().rowCount() == 1 && allJobsEnded() && QDir(local.filePath(u"theirs/empty"_s)).exists(); }));
}

TEST_F(FileTransferFlowTest, DeletingAFolderAsksPerFileUntilForAllThenRemovesTheFolderAndItsHistory) {
  for (const char* name : {"a", "b", "c"}) write(remote.filePath(u"doomed/"_s + QLatin1String(name)), "x");
  QDir().mkpath(remote.filePath(u"doomedness"_s));
  startFileSession();
  ASSERT_TRUE(finish(remotePane().openDirectory(remote.filePath(u"doomed"_s))));
  ASSERT_TRUE(finish(remotePane().openDirectory(remote.filePath(u"doomedness"_s))));
  ASSERT_TRUE(finish(remotePane().openDirectory(remote.path())));

  auto removal = settle(remotePane().removeAction({entryOf(remotePane(), u"doomed"_s)}, false));
  ASSERT_TRUE(run([&] { return dialogWith(u"Not an empty directory (1/3)"_s) != nullptr; }));
  press(dialogWith(u"Not an empty directory (1/3)"_s), u"Cancel"_s);
  ASSERT_TRUE(run([&] { return dialogWith(u"Not an empty directory (2/3)"_s) != nullptr; }));
  QWidget* second = dialogWith(u"Not an empty directory (2/3)"_s);
  tickForAll(second);
  press(second, u"OK"_s);
  ASSERT_TRUE(run([&] { return removal->done && !QFileInfo::exists(remote.filePath(u"doomed/c"_s)); }));
  EXPECT_TRUE(QFileInfo::exists(remote.filePath(u"doomed/a"_s)));  // declined
  EXPECT_FALSE(QFileInfo::exists(remote.filePath(u"doomed/b"_s)));
  EXPECT_TRUE(remotePane().history().contains(remote.filePath(u"doomedness"_s)));
  EXPECT_EQ(callsOf("session_remove_all_empty_dirs").size(), 1u);
  EXPECT_FALSE(remotePane().history().contains(remote.filePath(u"doomed"_s)));
}

TEST_F(FileTransferFlowTest, ATransferStoppedByTheSessionsEndGoesOnInTheNextSessionAfterTheBytesWritten) {
  write(local.filePath(u"slow.bin"_s), QByteArray(8 << 20, 's'));
  startFileSession({{"transfer_rate", 4 << 20}});
  send(localPane(), {u"slow.bin"_s});
  ASSERT_TRUE(run([&] { return jobs().jobTable()[0].finishedSize >= (2 << 20); }));
  finish(ffi->close());
  ffi.reset();
  EXPECT_FALSE(QFileInfo::exists(remote.filePath(u"slow.bin"_s)));

  startFileSession({{"transfer_rate", 0}});
  ASSERT_TRUE(run([&] { return jobs().rowCount() == 1; }));
  const JobProgress restored = jobs().jobTable()[0];
  EXPECT_EQ(restored.state, JobState::paused);
  EXPECT_EQ(restored.jobName, local.filePath(u"slow.bin"_s));
  std::int64_t resumedFrom = -1;
  QObject::connect(&jobs(), &QAbstractItemModel::dataChanged, &jobs(), [&] {
    const JobProgress& job = jobs().jobTable()[0];
    if (resumedFrom < 0 && job.reported && job.finishedSize > 0) resumedFrom = job.finishedSize;
  });
  jobs().resumeJob(restored.id);
  ASSERT_TRUE(run([&] { return allJobsEnded(); }));
  EXPECT_GE(resumedFrom, 2 << 20);
  EXPECT_EQ(sha256(remote.filePath(u"slow.bin"_s)), sha256(local.filePath(u"slow.bin"_s)));
}

TEST_F(FileTransferFlowTest, ASourceCutShortDuringItsCopyArrivesAsLongAsWhatWasRead) {
  write(local.filePath(u"shrinking.bin"_s), QByteArray(8 << 20, 's'));
  startFileSession({{"transfer_rate", 4 << 20}});
  send(localPane(), {u"shrinking.bin"_s});
  ASSERT_TRUE(run([&] { return jobs().jobTable()[0].finishedSize >= (2 << 20); }));
  ASSERT_TRUE(QFile::resize(local.filePath(u"shrinking.bin"_s), 3 << 20));
  ASSERT_TRUE(run([&] { return allJobsEnded(); }));
  EXPECT_EQ(jobs().jobTable()[0].display([](const QString& t) { return t; }), u"Finished"_s);
  // However far the copy had gone, the target holds source bytes only: no room set aside for
  // the rest of the file is left at its end.
  const QByteArray arrived = read(remote.filePath(u"shrinking.bin"_s));
  EXPECT_GE(arrived.size(), 3 << 20);
  EXPECT_EQ(arrived.count('s'), arrived.size());
}

TEST_F(FileTransferFlowTest, RenamingRefusesTakenAndInvalidNamesInTheDialogAndRenamesOtherwise) {
  write(remote.filePath(u"notes.txt"_s), "n");
  write(remote.filePath(u"taken.txt"_s), "t");
  startFileSession({{"platform", "Windows"}, {"start_dir", "C:\\"}});
  auto renaming = settle(remotePane().renameAction(entryOf(remotePane(), u"notes.txt"_s), false));
  ASSERT_TRUE(run([&] { return ffi->dialogManager().tags().size() == 1; }));
  QWidget* dialog = ffi->dialogManager().viewOf(ffi->dialogManager().tags().front());
  auto* field = dialog->findChild<DialogTextField*>();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), u"notes.txt"_s);
  const std::pair<QString, QString> refused[] = {{u"taken.txt"_s, u"Already exists"_s}, {u"a:b.txt"_s, u"Invalid file name"_s}};
  for (const auto& [name, error] : refused) {
    field->lineEdit()->setText(name);
    press(dialog, u"OK"_s);
    ASSERT_TRUE(run([&] { return field->errorText() == error; })) << name.toStdString();
  }
  field->lineEdit()->setText(u"renamed.txt"_s);
  press(dialog, u"OK"_s);
  ASSERT_TRUE(run([&] { return renaming->done && QFileInfo::exists(remote.filePath(u"renamed.txt"_s)); }));
  EXPECT_FALSE(QFileInfo::exists(remote.filePath(u"notes.txt"_s)));
}

}  // namespace
}  // namespace marovane::ui::testing
