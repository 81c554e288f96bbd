#include "models/file_model/file_model.h"

#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/file_model/file_dialogs.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::file_model"); }

// The window's one source of job ids.
JobID& windowJobId(WindowContext& context) {
  if (auto found = context.registry().find<JobID>()) return *found;
  return context.registry().put(std::make_shared<JobID>(context.platformFFI().ffiBind()));
}

}  // namespace

FileModel::FileModel(WindowContext& context, std::weak_ptr<FFI> parent, bridge::SessionId sessionId)
    : parent_(std::move(parent)), sessionId_(sessionId), bridge_(context.platformFFI().ffiBind()) {
  const UiClock clock = context.clock();
  auto session = [sessionId] { return sessionId; };
  std::weak_ptr<FFI> weak = parent_;
  fileFetcher_ = std::make_unique<FileFetcher>(bridge_, clock, session);
  jobController_ = std::make_unique<JobController>(JobController::Env{
      .bridge = &bridge_,
      .clock = clock,
      .sessionId = session,
      .dialogManager = [weak]() -> OverlayDialogManager* {
        auto ffi = weak.lock();
        return ffi ? &ffi->dialogManager() : nullptr;
      },
      .jobId = &windowJobId(context)});
  auto makePane = [&](bool isLocal) {
    return std::make_unique<FileController>(FileController::Env{.isLocal = isLocal,
                                                                .bridge = &bridge_,
                                                                .clock = clock,
                                                                .sessionId = session,
                                                                .fetcher = fileFetcher_.get(),
                                                                .jobs = jobController_.get(),
                                                                .parent = parent_,
                                                                .otherSide = {}});
  };
  localController_ = makePane(true);
  remoteController_ = makePane(false);
  // Each pane sends to the other.
  localController_->setOtherSide([this] { return remoteController_->directoryData(); });
  remoteController_->setOtherSide([this] { return localController_->directoryData(); });
  connect(localController_.get(), &FileController::directoryChanged, remoteController_.get(),
          &FileController::otherSideChanged);
  connect(remoteController_.get(), &FileController::directoryChanged, localController_.get(),
          &FileController::otherSideChanged);
  evtLoop_ = std::make_unique<FileDialogEventLoop>(clockPeriodicTimers(clock));
}

FileModel::~FileModel() = default;

OverlayDialogManager* FileModel::dialogManager() const {
  auto ffi = parent_.lock();
  return ffi ? &ffi->dialogManager() : nullptr;
}

QCoro::Task<void> FileModel::onReady() {
  std::weak_ptr<int> alive = alive_;
  fileFetcher_->beginRemoteSession();
  co_await evtLoop_->onReady();
  if (alive.expired()) co_return;
  co_await localController_->onReady();
  if (alive.expired()) co_return;
  co_await remoteController_->onReady();
}

QCoro::Task<void> FileModel::close() {
  std::weak_ptr<int> alive = alive_;
  // Before any wait: a pane still starting must not go on once its window is closing.
  localController_->cancelStart();
  remoteController_->cancelStart();
  co_await evtLoop_->close();
  if (OverlayDialogManager* dialogs = dialogManager()) dialogs->dismissAll();
  co_await localController_->close();
  if (alive.expired()) co_return;
  co_await remoteController_->close();
}

QCoro::Task<void> FileModel::refreshAll() {
  std::weak_ptr<int> alive = alive_;
  co_await localController_->refresh();
  if (alive.expired()) co_return;
  co_await remoteController_->refresh();
}

void FileModel::receiveFileDir(const SessionEvent& event) {
  const auto isLocal = eventText(event, "is_local");
  if (isLocal == QStringLiteral("false")) remoteController_->initDirAndHome(event);
  fileFetcher_->tryCompleteTask(eventText(event, "value"), isLocal);
}

void FileModel::receiveEmptyDirs(const SessionEvent& event) {
  fileFetcher_->tryCompleteEmptyDirsTask(eventText(event, "value"), eventText(event, "is_local"));
}

void FileModel::handleJobError(const SessionEvent& event) {
  const auto id = eventText(event, "id");
  bool ok = false;
  const int jobId = id ? id->trimmed().toInt(&ok) : 0;
  if (ok) {
    const QString error = eventText(event, "err").value_or(QStringLiteral("Unknown error"));
    if (jobId != 0) {
      fileFetcher_->tryCompleteRecursiveTaskWithError(jobId, error);
    } else {
      fileFetcher_->tryCompleteRemoteTaskWithError(error);
    }
  }
  jobController_->jobError(event);
}

void FileModel::postOverrideFileConfirm(const SessionEvent& event) {
  const auto id = eventText(event, "id");
  bool ok = false;
  const int jobId = id ? id->trimmed().toInt(&ok) : 0;
  if (!ok || !jobController_->hasTransferConflictJob(jobId)) {
    logger()->warn("Ignore stale override confirm event: {}", event.dump());
    return;
  }
  evtLoop_->pushEvent(std::make_shared<FileDialogEvent>(event, this, alive_));
}

QCoro::Task<void> FileModel::overrideFileConfirm(SessionEvent event, std::optional<bool> overrideConfirm, bool skip) {
  std::weak_ptr<int> alive = alive_;
  bool ok = false;
  const int id = eventTextOr(event, "id").trimmed().toInt(&ok);
  if (!ok || id == 0 || !jobController_->hasTransferConflictJob(id)) {
    logger()->warn("Ignore override confirm for inactive job: {}", event.dump());
    co_return;
  }
  std::optional<bool> answer = overrideConfirm;
  if (!answer && !skip) {
    const QString title = dialogManager() ? dialogManager()->services().translate(QStringLiteral("Overwrite"))
                                          : QStringLiteral("Overwrite");
    answer = co_await showFileConfirmDialog(title, eventTextOr(event, "read_path"), true,
                                            eventTextOr(event, "is_identical") == QLatin1String("true"));
    if (alive.expired()) co_return;
  }
  if (!jobController_->hasTransferConflictJob(id)) {
    logger()->warn("Ignore override confirm result for inactive job: {}", event.dump());
    co_return;
  }
  if (answer == false) {
    co_await jobController_->cancelTransferConflictBatch(id);
  } else {
    if (overrideForAll) {
      jobController_->rememberTransferConflictBatch(id, answer);
      evtLoop_->setSkip(!answer.has_value());
    }
    co_await bridge::awaitOrLog(
        bridge_.sessionSetConfirmOverrideFile(sessionId_, id, eventTextOr(event, "file_num").toInt(), answer == true,
                                              overrideForAll, eventTextOr(event, "is_upload") == QLatin1String("true")),
        "session_set_confirm_override_file");
  }
  if (alive.expired()) co_return;
  if (overrideForAll) evtLoop_->setOverrideConfirm(answer);
}

QCoro::Task<std::optional<bool>> FileModel::showFileConfirmDialog(QString title, QString content, bool showCheckbox,
                                                                  bool isIdentical) {
  OverlayDialogManager* dialogs = dialogManager();
  if (dialogs == nullptr) co_return std::nullopt;
  overrideForAll = false;
  std::weak_ptr<int> alive = alive_;
  // Named, not a temporary of the awaited call: the box's callback outlives this frame's step.
  std::function<void(bool)> onForAll = [this, alive](bool on) {
    if (!alive.expired()) overrideForAll = on;
  };
  auto shown = ui::showFileConfirmDialog(*dialogs, std::move(title), std::move(content), showCheckbox, isIdentical,
                                         overrideForAll, std::move(onForAll));
  co_return co_await std::move(shown);
}

}  // namespace marovane::ui
