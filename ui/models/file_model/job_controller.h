#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "base/ui_clock.h"
#include "generated_bridge/session_id.h"
#include "models/file_model/file_directory.h"
#include "models/file_model/job_progress.h"
#include "models/session_model/session_event.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OverlayDialogManager;

// The job list of a file-transfer session: one row per transfer or deletion, in creation order,
// kept as an item model (a report changes its one row, a new job inserts one). It hands out job
// ids, applies the core's reports ("job_progress", "job_done", "job_error",
// "update_folder_files"), restores the peer's last unfinished job ("load_last_job"), cancels
// and resumes jobs, and groups the jobs of one send into a conflict batch, so that one answer to
// an overwrite question can hold for all of them.
//
// UI thread only.
class JobController : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Roles { IdRole = Qt::UserRole + 1, StateRole, TypeRole };

  struct Env {
    bridge::MarovaneImpl* bridge = nullptr;
    UiClock clock;
    std::function<bridge::SessionId()> sessionId;
    std::function<OverlayDialogManager*()> dialogManager = [] { return nullptr; };
    JobID* jobId = nullptr;
  };

  explicit JobController(Env env, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  const std::vector<JobProgress>& jobTable() const { return jobTable_; }
  const JobProgress* jobById(int id) const;
  // The row of the job, -1 when there is none.
  int getJob(int id) const;
  bridge::SessionId sessionId() const { return env_.sessionId(); }
  OverlayDialogManager* alogManager() const { return env_.dialogManager(); }
  JobResultListener& jobResultListener() { return jobResultListener_; }
  int nextJobId() { return env_.jobId->next(); }

  int addTransferJob(const Entry& entry, bool isRemote);
  int addDeleteFileJob(const Entry& entry, bool isRemote);
  int addDeleteDirJob(const Entry& entry, bool isRemote, int fileCount);

  void tryUpdateJobProgress(const SessionEvent& event);
  // True when both panes are to be refreshed.
  bool jobDone(const SessionEvent& event);
  void jobError(const SessionEvent& event);
  void updateFolderFiles(const SessionEvent& event);
  QCoro::Task<void> loadLastJob(SessionEvent event);
  QCoro::Task<void> cancelJob(int id);
  void resumeJob(int id);
  void updateJobStatus(int id, std::optional<int> fileNum = std::nullopt, std::optional<JobState> state = std::nullopt);
  // The totals of a receive job, from the listing the core sends for it.
  void setReceiveDetails(int id, std::int64_t totalSize, int fileCount);
  // Takes the row away (the page's Delete); the job itself is not touched.
  void removeJobAt(int row);
  // Every row redraws (the application came back to the front).
  void refreshAll();

  // Conflict batches.
  void registerTransferConflictBatch(const std::vector<int>& ids);
  std::optional<int> transferConflictBatchId(int id) const;
  bool hasTransferConflictJob(int id) const { return conflictBatchOf_.contains(id); }
  void unregisterTransferConflictJob(int id);
  // The answer (true overwrite, none skip) holds for the rest of the job's batch.
  void rememberTransferConflictBatch(int id, std::optional<bool> answer);
  std::optional<int> rememberedBatchId() const { return rememberedBatchId_; }
  // The remembered answer when batch is the remembered batch; else none.
  std::optional<bool> transferConflictRememberOverrideConfirm(int batch) const;
  QCoro::Task<void> cancelTransferConflictBatch(int id);

  // The time the one-way-transfer tip was last shown (the controller's creation at first).
  std::int64_t lastTipTime() const { return lastTipTime_; }

 private:
  int append(JobProgress job);
  void changed(int row);
  JobProgress* find(int id);

  Env env_;
  std::vector<JobProgress> jobTable_;
  JobResultListener jobResultListener_;
  int nextConflictBatchId_ = 1;
  std::map<int, int> conflictBatchOf_;
  std::vector<int> conflictOrder_;  // job ids in the order they joined a batch
  std::optional<int> rememberedBatchId_;
  std::optional<bool> rememberedOverrideConfirm_;
  std::int64_t lastTipTime_ = 0;
};

}  // namespace marovane::ui
