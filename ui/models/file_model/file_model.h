#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"
#include "models/file_model/file_controller.h"
#include "models/file_model/file_dialog_event_loop.h"
#include "models/file_model/file_fetcher.h"
#include "models/file_model/job_controller.h"
#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;
class WindowContext;

// The file-transfer part of one session: the two panes (this computer's and the peer's), the job
// list, the reader of the peer's listings and the queue of overwrite questions. Owned by the
// session's container; the session's file events come here.
//
// UI thread only.
class FileModel : public QObject {
  Q_OBJECT
 public:
  FileModel(WindowContext& context, std::weak_ptr<FFI> parent, bridge::SessionId sessionId);
  ~FileModel() override;

  bridge::SessionId sessionId() const { return sessionId_; }
  FileFetcher& fileFetcher() { return *fileFetcher_; }
  JobController& jobController() { return *jobController_; }
  FileController& localController() { return *localController_; }
  FileController& remoteController() { return *remoteController_; }
  FileDialogEventLoop& evtLoop() { return *evtLoop_; }

  // The peer's information arrived on a file-transfer connection (again after a reconnection).
  QCoro::Task<void> onReady();
  QCoro::Task<void> close();
  QCoro::Task<void> refreshAll();

  void receiveFileDir(const SessionEvent& event);
  void receiveEmptyDirs(const SessionEvent& event);
  void handleJobError(const SessionEvent& event);
  void postOverrideFileConfirm(const SessionEvent& event);
  QCoro::Task<void> overrideFileConfirm(SessionEvent event, std::optional<bool> overrideConfirm, bool skip);
  QCoro::Task<std::optional<bool>> showFileConfirmDialog(QString title, QString content, bool showCheckbox,
                                                         bool isIdentical);

  // The overwrite dialog's "Do this for all conflicts" box.
  bool overrideForAll = false;

 private:
  OverlayDialogManager* dialogManager() const;

  std::weak_ptr<FFI> parent_;
  bridge::SessionId sessionId_;
  bridge::MarovaneImpl& bridge_;
  std::unique_ptr<FileFetcher> fileFetcher_;
  std::unique_ptr<JobController> jobController_;
  std::unique_ptr<FileController> localController_;
  std::unique_ptr<FileController> remoteController_;
  std::unique_ptr<FileDialogEventLoop> evtLoop_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
