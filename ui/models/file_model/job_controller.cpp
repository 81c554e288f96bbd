#include "models/file_model/job_controller.h"

#include <algorithm>

#include "common/widgets/msg_box.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/file_model/job_events.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::job_controller"); }

constexpr std::int64_t kTipIntervalMs = 3000;
const QString kCancel = QStringLiteral("cancel");

std::string dump(const SessionEvent& event) { return event.dump(); }

}  // namespace

JobController::JobController(Env env, QObject* parent)
    : QAbstractListModel(parent), env_(std::move(env)), jobResultListener_(env_.clock), lastTipTime_(env_.clock.nowMs()) {}

int JobController::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(jobTable_.size());
}

QVariant JobController::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const JobProgress& job = jobTable_[std::size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return job.jobName;
    case IdRole: return job.id;
    case StateRole: return static_cast<int>(job.state);
    case TypeRole: return static_cast<int>(job.type);
    default: return {};
  }
}

QHash<int, QByteArray> JobController::roleNames() const {
  auto roles = QAbstractListModel::roleNames();
  roles.insert(IdRole, "jobId");
  roles.insert(StateRole, "jobState");
  roles.insert(TypeRole, "jobType");
  return roles;
}

int JobController::getJob(int id) const {
  for (std::size_t i = 0; i < jobTable_.size(); ++i) {
    if (jobTable_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

const JobProgress* JobController::jobById(int id) const {
  const int row = getJob(id);
  return row < 0 ? nullptr : &jobTable_[std::size_t(row)];
}

JobProgress* JobController::find(int id) {
  const int row = getJob(id);
  return row < 0 ? nullptr : &jobTable_[std::size_t(row)];
}

void JobController::changed(int row) {
  if (row < 0 || row >= rowCount()) return;
  const QModelIndex at = index(row);
  Q_EMIT dataChanged(at, at);
}

int JobController::append(JobProgress job) {
  const int row = rowCount();
  beginInsertRows(QModelIndex(), row, row);
  jobTable_.push_back(std::move(job));
  endInsertRows();
  return jobTable_.back().id;
}

int JobController::addTransferJob(const Entry& entry, bool isRemote) {
  JobProgress job;
  job.type = JobType::transfer;
  job.jobName = entry.path;
  job.totalSize = entry.size;
  job.state = JobState::inProgress;
  job.id = nextJobId();
  job.isRemote = isRemote;
  return append(std::move(job));
}

int JobController::addDeleteFileJob(const Entry& entry, bool isRemote) {
  JobProgress job;
  job.type = JobType::deleteFile;
  job.jobName = entry.path;
  job.totalSize = entry.size;
  job.id = nextJobId();
  job.isRemote = isRemote;
  return append(std::move(job));
}

int JobController::addDeleteDirJob(const Entry& entry, bool isRemote, int fileCount) {
  JobProgress job;
  job.type = JobType::deleteDir;
  job.jobName = entry.path;
  job.totalSize = entry.size;
  job.fileCount = fileCount;
  job.id = nextJobId();
  job.isRemote = isRemote;
  return append(std::move(job));
}

void JobController::tryUpdateJobProgress(const SessionEvent& event) {
  const auto id = jobEventInt(event, "id");
  if (!id) {
    logger()->error("Failed to tryUpdateJobProgress, evt: {}", dump(event));
    return;
  }
  const int row = getJob(*id);
  if (row < 0) return;
  JobProgress& job = jobTable_[std::size_t(row)];
  // The fields in order; one that cannot be read stops the update there.
  const auto fileNum = jobEventInt(event, "file_num");
  if (fileNum) job.fileNum = *fileNum;
  const auto speed = fileNum ? jobEventReal(event, "speed") : std::nullopt;
  if (speed) job.speed = *speed;
  const auto finished = speed ? eventInt(event, "finished_size") : std::nullopt;
  if (finished) {
    job.finishedSize = *finished;
    job.reported = true;
  } else {
    logger()->error("Failed to tryUpdateJobProgress, evt: {}", dump(event));
  }
  changed(row);
}

bool JobController::jobDone(const SessionEvent& event) {
  const bool listening = jobResultListener_.isListening();
  if (listening) jobResultListener_.complete(event);
  const int id = jobEventInt(event, "id").value_or(-1);
  const int row = getJob(id);
  if (row < 0) {
    unregisterTransferConflictJob(id);
    return true;
  }
  JobProgress& job = jobTable_[std::size_t(row)];
  if (job.type == JobType::transfer && job.isRemote && job.state == JobState::error) return true;
  job.reported = true;
  switch (job.type) {
    case JobType::deleteFile: job.state = JobState::done; break;
    case JobType::deleteDir: {
      // Absent or not a text: 0; a text that is no number: no value.
      std::optional<int> n = 0;
      auto member = event.find("file_num");
      if (member != event.end() && member->is_string()) {
        bool ok = false;
        const int value = QString::fromStdString(member->get<std::string>()).trimmed().toInt(&ok);
        n = ok ? std::optional<int>(value) : std::nullopt;
      }
      if (n) {
        if (*n < job.fileNum) return true;  // a stale report changes nothing
        job.fileNum = *n;
        if (*n >= job.fileCount - 1) job.state = JobState::done;
      }
      break;
    }
    case JobType::transfer:
      // Absent: 0; a text that is no number leaves the number as it was.
      if (!event.contains("file_num")) {
        job.fileNum = 0;
      } else if (auto fileNum = jobEventInt(event, "file_num")) {
        job.fileNum = *fileNum;
      }
      job.speed = jobEventReal(event, "speed").value_or(0.0);
      job.state = JobState::done;
      break;
  }
  const JobType type = job.type;
  const bool finished = job.state == JobState::done || job.state == JobState::error;
  changed(row);
  if (finished) unregisterTransferConflictJob(id);
  switch (type) {
    case JobType::deleteDir: return finished;
    case JobType::deleteFile: return !listening;
    case JobType::transfer: return true;
  }
  return true;
}

void JobController::jobError(const SessionEvent& event) {
  const QString err = eventTextOr(event, "err");
  const auto id = jobEventInt(event, "id");
  if (!id) {
    logger()->warn("Ignore job error with invalid id: {}", dump(event));
    return;
  }
  const int row = getJob(*id);
  if (row < 0) {
    unregisterTransferConflictJob(*id);
  } else {
    JobProgress& job = jobTable_[std::size_t(row)];
    if (job.state == JobState::done && job.err == kCancel) return;  // cancelled by the user
    job.state = JobState::error;
    job.err = err;
    job.reported = true;
    switch (job.type) {
      case JobType::transfer:
        if (auto fileNum = jobEventInt(event, "file_num")) job.fileNum = *fileNum;
        if (err == QLatin1String("skipped")) {
          job.state = JobState::done;
          job.finishedSize = job.totalSize;
        }
        break;
      case JobType::deleteDir:
        if (auto fileNum = jobEventInt(event, "file_num")) job.fileNum = *fileNum;
        // May resume the removal flow at once, which may add rows: `job` is not used after.
        jobResultListener_.complete(event);
        break;
      case JobType::deleteFile: jobResultListener_.complete(event); break;
    }
    const int now = getJob(*id);
    const bool finished = now >= 0 && (jobTable_[std::size_t(now)].state == JobState::done ||
                                       jobTable_[std::size_t(now)].state == JobState::error);
    changed(now);
    if (finished) unregisterTransferConflictJob(*id);
  }
  if (err == QLatin1String("one-way-file-transfer-tip")) {
    const std::int64_t now = env_.clock.nowMs();
    OverlayDialogManager* dialogs = env_.dialogManager();
    if (now - lastTipTime_ > kTipIntervalMs && dialogs != nullptr) {
      lastTipTime_ = now;
      msgBox({.sessionId = env_.sessionId().toString(QUuid::WithoutBraces),
              .type = QStringLiteral("custom-nocancel"),
              .title = QStringLiteral("Error"),
              .text = err},
             {.dialogs = dialogs, .clock = env_.clock});
    }
  }
  logger()->info("jobError {}", dump(event));
}

void JobController::updateFolderFiles(const SessionEvent& event) {
  const std::optional<FolderFiles> folder = FolderFiles::fromEvent(event);
  if (!folder) {
    logger()->error("Failed to updateFolderFiles, evt: {}", dump(event));
    return;
  }
  const int row = getJob(folder->id);
  if (row >= 0) {
    JobProgress& job = jobTable_[std::size_t(row)];
    job.fileCount = folder->fileCount;
    job.totalSize = folder->totalSize;
    changed(row);
  }
  logger()->info("update folder files: {}", eventTextOr(event, "info").toStdString());
}

QCoro::Task<void> JobController::loadLastJob(SessionEvent event) {
  logger()->info("load last job: {}", dump(event));
  const std::optional<LastJob> last = LastJob::fromEvent(event);
  if (!last) {
    logger()->error("Failed to load last job, evt: {}", dump(event));
    co_return;
  }
  const QString& remote = last->remote;
  const QString& to = last->to;
  const bool showHidden = last->showHidden;
  const int fileNum = last->fileNum;
  const bool isRemote = last->isRemote;
  bool autoStart = last->autoStart;
  int id = 0;
  if (autoStart && last->id) {
    id = *last->id;
  } else {
    id = nextJobId();
    autoStart = false;
  }
  if (!autoStart) {
    JobProgress job;
    job.type = JobType::transfer;
    job.jobName = isRemote ? remote : to;
    job.id = id;
    job.isRemote = isRemote;
    job.fileNum = fileNum;
    job.state = JobState::paused;
    append(std::move(job));
  }
  registerTransferConflictBatch({id});
  bridge::MarovaneImpl& impl = *env_.bridge;
  const bridge::SessionId session = sessionId();
  co_await impl.sessionAddJob(session, id, isRemote ? remote : to, isRemote ? to : remote, fileNum, showHidden, isRemote);
  if (autoStart) co_await impl.sessionResumeJob(session, id, isRemote);
}

QCoro::Task<void> JobController::cancelJob(int id) {
  unregisterTransferConflictJob(id);
  co_await env_.bridge->sessionCancelJob(sessionId(), id);
}

void JobController::resumeJob(int id) {
  const int row = getJob(id);
  if (row < 0) {
    logger()->warn("jobId {} is not exists", id);
    return;
  }
  JobProgress& job = jobTable_[std::size_t(row)];
  runLogged(env_.bridge->sessionResumeJob(sessionId(), job.id, job.isRemote), "session_resume_job");
  job.state = JobState::inProgress;
  changed(row);
}

void JobController::updateJobStatus(int id, std::optional<int> fileNum, std::optional<JobState> state) {
  const int row = getJob(id);
  if (row < 0) return;
  JobProgress& job = jobTable_[std::size_t(row)];
  job.reported = true;
  if (fileNum) job.fileNum = *fileNum;
  job.err = kCancel;
  job.state = state.value_or(JobState::error);
  changed(row);
}

void JobController::setReceiveDetails(int id, std::int64_t totalSize, int fileCount) {
  const int row = getJob(id);
  if (row < 0) return;
  jobTable_[std::size_t(row)].totalSize = totalSize;
  jobTable_[std::size_t(row)].fileCount = fileCount;
  changed(row);
}

void JobController::removeJobAt(int row) {
  if (row < 0 || row >= rowCount()) return;
  beginRemoveRows(QModelIndex(), row, row);
  jobTable_.erase(jobTable_.begin() + row);
  endRemoveRows();
}

void JobController::refreshAll() {
  if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

void JobController::registerTransferConflictBatch(const std::vector<int>& ids) {
  if (ids.empty()) return;
  const int batch = nextConflictBatchId_++;
  for (int id : ids) {
    if (!conflictBatchOf_.contains(id)) conflictOrder_.push_back(id);
    conflictBatchOf_[id] = batch;
  }
}

std::optional<int> JobController::transferConflictBatchId(int id) const {
  auto it = conflictBatchOf_.find(id);
  return it == conflictBatchOf_.end() ? std::nullopt : std::optional<int>(it->second);
}

void JobController::unregisterTransferConflictJob(int id) {
  auto it = conflictBatchOf_.find(id);
  if (it == conflictBatchOf_.end()) return;
  const int batch = it->second;
  conflictBatchOf_.erase(it);
  std::erase(conflictOrder_, id);
  const bool batchLeft = std::any_of(conflictBatchOf_.begin(), conflictBatchOf_.end(),
                                     [batch](const auto& entry) { return entry.second == batch; });
  if (!batchLeft && rememberedBatchId_ == batch) {
    rememberedBatchId_.reset();
    rememberedOverrideConfirm_.reset();
  }
}

void JobController::rememberTransferConflictBatch(int id, std::optional<bool> answer) {
  rememberedBatchId_ = transferConflictBatchId(id);
  rememberedOverrideConfirm_ = answer;
}

std::optional<bool> JobController::transferConflictRememberOverrideConfirm(int batch) const {
  return rememberedBatchId_ == batch ? rememberedOverrideConfirm_ : std::nullopt;
}

QCoro::Task<void> JobController::cancelTransferConflictBatch(int id) {
  std::vector<int> ids;
  if (const auto batch = transferConflictBatchId(id)) {
    for (int other : conflictOrder_) {
      if (transferConflictBatchId(other) == batch) ids.push_back(other);
    }
  } else {
    ids.push_back(id);
  }
  for (int each : ids) unregisterTransferConflictJob(each);
  for (int each : ids) {
    const int row = getJob(each);
    if (row < 0 || jobTable_[std::size_t(row)].state == JobState::done) continue;
    JobProgress& job = jobTable_[std::size_t(row)];
    job.state = JobState::done;
    job.err = kCancel;
    job.reported = true;
    changed(row);
  }
  bridge::MarovaneImpl& impl = *env_.bridge;
  const bridge::SessionId session = sessionId();
  for (int each : ids) {
    try {
      co_await impl.sessionCancelJob(session, each);
    } catch (...) {
      logger()->error("Failed to cancel transfer job {} in conflict batch: {}", each,
                      bridge::errorText(std::current_exception()));
    }
  }
}

}  // namespace marovane::ui
