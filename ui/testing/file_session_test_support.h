#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include "common/widgets/overlay_dialog_manager.h"
#include "models/file_model/file_dialogs.h"
#include "models/file_model/file_model.h"
#include "session_test_support.h"

namespace marovane::ui::testing {

// A file-transfer session to a peer of the stand-in whose files are a folder of this machine:
// this computer's pane starts in `local`, the peer's in `remote`.
class FileSessionTest : public SessionTest {
 protected:
  void startFileSession(nlohmann::ordered_json peer = nlohmann::ordered_json::object()) {
    peer["fps"] = 0;
    if (!peer.contains("platform")) peer["platform"] = "Linux";
    if (!peer.contains("file_root")) peer["file_root"] = remote.path().toStdString();
    usePeer(peer);
    settle(bridge.mainSetPeerOption(QStringLiteral("123"), QStringLiteral("local_dir"), local.path()));
    settle(bridge.mainSetPeerOption(QStringLiteral("123"), QStringLiteral("remote_dir"),
                                    QString::fromStdString(peer.value("start_dir", remote.path().toStdString()))));
    deliverReplies();
    FfiStartArgs args;
    args.id = QStringLiteral("123");
    args.isFileTransfer = true;
    startSession(std::move(args));
    ASSERT_TRUE(run([&] {
      return !model().localController().directory().path.isEmpty() &&
             !model().remoteController().directory().path.isEmpty();
    }));
  }

  FileModel& model() { return ffi->fileModel(); }
  FileController& localPane() { return model().localController(); }
  FileController& remotePane() { return model().remoteController(); }
  JobController& jobs() { return model().jobController(); }

  // Pumps, moving the clock on by 100 ms a turn, until the condition holds.
  bool run(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return pumpUntil(condition, limit, [this] { clock.advance(std::chrono::milliseconds(100)); });
  }
  template <typename T>
  T finish(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    EXPECT_TRUE(run([&] { return outcome->done; })) << "the task never ended";
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>) return *outcome->value;
  }
  bool allJobsEnded() {
    for (const JobProgress& job : jobs().jobTable()) {
      if (job.state == JobState::none || job.state == JobState::inProgress) return false;
    }
    return true;
  }

  EntryPtr entryOf(FileController& pane, const QString& name) {
    for (const EntryPtr& entry : pane.directory().entries) {
      if (entry->name == name) return entry;
    }
    ADD_FAILURE() << "no entry " << name.toStdString() << " in " << pane.directory().path.toStdString();
    return std::make_shared<Entry>();
  }
  void send(FileController& from, const QStringList& names) {
    std::vector<EntryPtr> items;
    for (const QString& name : names) items.push_back(entryOf(from, name));
    FileController& to = &from == &localPane() ? remotePane() : localPane();
    finish(from.sendFiles(items, from.isLocal(), to.directoryData()));
  }

  // The shown dialog whose text contains `text`; null when there is none.
  QWidget* dialogWith(const QString& text) {
    OverlayDialogManager& dialogs = ffi->dialogManager();
    for (const QString& tag : dialogs.tags()) {
      QWidget* view = dialogs.viewOf(tag);
      if (view == nullptr) continue;
      for (auto* label : view->findChildren<QLabel*>()) {
        if (label->text().contains(text)) return view;
      }
    }
    return nullptr;
  }
  static void press(QWidget* dialog, const QString& label) {
    for (auto* button : dialog->findChildren<QAbstractButton*>()) {
      if (button->text() == label) {
        button->click();
        return;
      }
    }
    ADD_FAILURE() << "no button " << label.toStdString();
  }
  static void tickForAll(QWidget* dialog) {
    auto* box = dialog->findChild<QCheckBox*>(QString::fromLatin1(kForAllCheckboxName));
    ASSERT_NE(box, nullptr);
    box->setChecked(true);
  }

  static void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  static QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static QByteArray sha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
  }

  QTemporaryDir local;
  QTemporaryDir remote;
};

}  // namespace marovane::ui::testing
