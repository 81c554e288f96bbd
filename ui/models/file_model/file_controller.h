#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "base/ui_clock.h"
#include "generated_bridge/session_id.h"
#include "models/file_model/file_directory.h"
#include "models/session_model/session_event.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class FFI;
class FileFetcher;
class JobController;
class OverlayDialogManager;

// One pane of a file-transfer session: this computer's file system or the peer's. It holds the
// pane's options, its current listing, history, sort order and selection, navigates (only the
// newest request of the pane may change what it shows), and starts transfers, creations,
// renames and deletions on its side.
//
// UI thread only; every asynchronous step checks that the pane still exists when it resumes.
class FileController : public QObject {
  Q_OBJECT
 public:
  struct Env {
    bool isLocal = true;
    bridge::MarovaneImpl* bridge = nullptr;
    UiClock clock;
    std::function<bridge::SessionId()> sessionId;
    FileFetcher* fetcher = nullptr;
    JobController* jobs = nullptr;
    std::weak_ptr<FFI> parent;
    // The other pane's options and listing.
    std::function<DirectoryData()> otherSide;
  };

  static constexpr std::chrono::milliseconds kStartDelay{100};
  static constexpr std::chrono::milliseconds kRetryDelay{1000};

  explicit FileController(Env env, QObject* parent = nullptr);
  ~FileController() override;

  bool isLocal() const { return env_.isLocal; }
  const DirectoryOptions& options() const { return *options_; }
  const FileDirectory& directory() const { return *directory_; }
  // The listing shown now, shared: it is replaced, never changed, by a new listing or sort.
  std::shared_ptr<const FileDirectory> directorySnapshot() const { return directory_; }
  const QStringList& history() const { return history_; }
  SortBy sortBy() const { return sortBy_; }
  bool sortAscending() const { return sortAscending_; }
  int openGeneration() const { return openGeneration_; }
  SelectedItems& selectedItems() { return selectedItems_; }
  FileFetcher& fileFetcher() const { return *env_.fetcher; }
  JobController& jobController() const { return *env_.jobs; }
  bridge::SessionId sessionId() const { return env_.sessionId(); }
  DirectoryData directoryData() const { return {options_, directory_}; }
  DirectoryData otherSideDirectoryData() const { return env_.otherSide(); }
  // Whether the other pane shows a folder to send to (not before its first listing).
  bool otherSideHasDirectory() const { return env_.otherSide && !env_.otherSide().directory->path.isEmpty(); }
  void setOtherSide(std::function<DirectoryData()> otherSide) { env_.otherSide = std::move(otherSide); }
  QString homePath() const { return options_->home; }
  void setHomePath(const QString& home);
  OverlayDialogManager* dialogManager() const;
  // The session's peer version ("" before the peer reported it).
  QString peerVersion() const;

  QCoro::Task<void> onReady();
  QCoro::Task<bool> openDirectory(QString path, bool isBack = false);
  QCoro::Task<bool> refresh();
  void goBack();
  void goToParentDirectory();
  void goToHomeDirectory();
  void pushHistory();
  void changeSortStyle(SortBy sortBy, bool ascending);
  void toggleShowHidden();
  void initDirAndHome(const SessionEvent& event);
  // Shows a listing as the pane's directory (as a newest answer would).
  void setDirectory(FileDirectory directory);
  QCoro::Task<void> close();
  // Ends a start sequence that still waits (close does so first thing).
  void cancelStart();

  // Transfers and changes on this side.
  QCoro::Task<void> sendFiles(std::vector<EntryPtr> items, bool itemsAreLocal, DirectoryData otherSide);
  QCoro::Task<void> createDirWithRemote(QString path, bool isRemote);
  QCoro::Task<void> createDir(QString path);
  QCoro::Task<void> renameAction(EntryPtr entry, bool isLocal);
  QCoro::Task<void> removeAction(std::vector<EntryPtr> items, bool itemsAreLocal);
  QCoro::Task<std::optional<bool>> showRemoveDialog(QString title, QString content, bool showCheckbox);
  QCoro::Task<void> sendRemoveEmptyDir(QString path, int jobId);

  // The "Do this for all conflicts" box of the delete dialog, for one removeAction.
  bool removeForAll = false;

 Q_SIGNALS:
  void directoryChanged();
  // The other pane shows another directory.
  void otherSideChanged();
  void optionsChanged();
  void historyChanged();
  void sortChanged();

 private:
  QCoro::Task<bool> openPath(QString path, bool isBack);
  QCoro::Task<bool> openParent();
  QCoro::Task<bool> tryReadyDirectories();
  QCoro::Task<void> downloadEmptyDirs(EntryPtr entry, int jobId, DirectoryData local, bool peerIsWindows);
  QCoro::Task<void> removeEntry(EntryPtr entry);
  QString optionKey(const char* what) const;
  bool isWindowsPeer() const;

  Env env_;
  std::shared_ptr<DirectoryOptions> options_ = std::make_shared<DirectoryOptions>();
  std::shared_ptr<FileDirectory> directory_ = std::make_shared<FileDirectory>();
  QStringList history_;
  SortBy sortBy_ = SortBy::name;
  bool sortAscending_ = true;
  int openGeneration_ = 0;
  SelectedItems selectedItems_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // Lives from construction until close (or the pane's end): the start sequence checks it after each wait.
  std::shared_ptr<int> starting_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
