// What a pane does on its side besides navigating: sending its selection to the other pane,
// creating, renaming and deleting.

#include "common/options/option_helpers.h"
#include "common/widgets/msg_box.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/file_model/file_controller.h"
#include "models/file_model/file_dialogs.h"
#include "models/file_model/file_fetcher.h"
#include "models/file_model/job_controller.h"
#include "models/file_model/path_util.h"
#include "utils/download_paths/download_paths.h"
#include "utils/path_rules/path_rules.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::file_controller"); }

// Older peers send no empty folders of a received folder.
const QString kEmptyDirsVersion = QStringLiteral("1.3.3");

// A refusal of a received folder's empty folders: it cancels and fails that folder's job.
struct EmptyDirRefusal {
  QString message;
};

QString describe(const std::exception& error) {
  if (const auto* failed = dynamic_cast<const FileError*>(&error)) return failed->text();
  return QString::fromUtf8(error.what());
}

SessionEvent jobErrorEvent(int id, const QString& err) {
  return {{"name", "job_error"}, {"id", std::to_string(id)}, {"file_num", "0"}, {"err", err.toStdString()}};
}

}  // namespace

QCoro::Task<void> FileController::sendFiles(std::vector<EntryPtr> items, bool itemsAreLocal, DirectoryData otherSide) {
  if (itemsAreLocal != isLocal()) co_return;
  const QString toPath = otherSide.directory->path;
  // Before the other pane's first listing there is no folder to send to.
  if (toPath.isEmpty()) {
    logger()->warn("sendFiles: the other side shows no directory yet");
    co_return;
  }
  std::weak_ptr<int> alive = alive_;
  const bool isRemote = !isLocal();
  const bool targetIsWindows = otherSide.options->isWindows;
  const bool includeHidden = otherSide.options->showHidden;
  const bool isWindows = options_->isWindows;
  JobController& jobs = *env_.jobs;
  FileFetcher& fetcher = *env_.fetcher;
  bridge::MarovaneImpl& impl = *env_.bridge;
  const bridge::SessionId session = sessionId();

  std::vector<std::pair<EntryPtr, int>> kept;
  std::vector<int> ids;
  for (const EntryPtr& entry : items) {
    const int id = jobs.addTransferJob(*entry, isRemote);
    if (!isRemote || DownloadPaths::validName(entry->name, targetIsWindows)) {
      kept.emplace_back(entry, id);
      ids.push_back(id);
    } else {
      jobs.jobError(jobErrorEvent(id, QStringLiteral("Invalid file name: ") + entry->name));
    }
  }
  jobs.registerTransferConflictBatch(ids);
  for (const auto& [entry, id] : kept) {
    const QString to = PathUtil::join(toPath, entry->name, targetIsWindows);
    logger()->info("path: {}, toPath: {}, to: {}", entry->path.toStdString(), toPath.toStdString(), to.toStdString());
    runLogged(impl.sessionSendFiles(session, id, entry->path, to, includeHidden, isRemote, entry->isDirectory()),
              "session_send_files");
  }
  if (!isLocal() && OptionHelpers(impl).versionCmp(peerVersion(), kEmptyDirsVersion) < 0) co_return;

  try {
    if (isRemote) {
      for (const auto& [entry, id] : kept) {
        if (!entry->isDirectory()) continue;
        co_await downloadEmptyDirs(entry, id, otherSide, isWindows);
        if (alive.expired()) co_return;
      }
      co_return;
    }
    for (const EntryPtr& entry : items) {
      if (!entry->isDirectory()) continue;
      const std::vector<FileDirectory> empty = co_await fetcher.readEmptyDirs(entry->path, true, includeHidden);
      if (alive.expired()) co_return;
      // Each folder lands below the target as it lies below its own parent, which is the shown
      // directory for a selection but anywhere on this computer for a dropped folder.
      const QString sourceDir = PathUtil::dirname(entry->path, isWindows);
      for (const FileDirectory& dir : empty) {
        const auto there = PathUtil::getOtherSidePath(sourceDir, dir.path, isWindows, toPath, targetIsWindows);
        if (!there) {
          logger()->error("Empty dir {} is not below {}", dir.path.toStdString(), sourceDir.toStdString());
          continue;
        }
        co_await createDirWithRemote(*there, true);
      }
    }
  } catch (const std::exception& error) {
    // The transfers go on; only the empty folders of this send are not made.
    logger()->error("Failed to send empty dirs: {}", describe(error).toStdString());
  }
}

QCoro::Task<void> FileController::downloadEmptyDirs(EntryPtr entry, int jobId, DirectoryData local, bool peerIsWindows) {
  std::weak_ptr<int> alive = alive_;
  const std::vector<FileDirectory> empty =
      co_await env_.fetcher->readEmptyDirs(entry->path, false, local.options->showHidden);
  if (alive.expired()) co_return;
  const bool localIsWindows = local.options->isWindows;
  const QString localDir = local.directory->path;
  const QString targetBase = PathUtil::join(localDir, entry->name, localIsWindows);
  std::optional<EmptyDirRefusal> refusal;
  std::vector<QString> mapped;
  for (const FileDirectory& dir : empty) {
    auto path = DownloadPaths::mapDirectory(entry->path, dir.path, targetBase, localIsWindows, peerIsWindows);
    if (!path) {
      refusal = EmptyDirRefusal{path.error().message};
      break;
    }
    mapped.push_back(*path);
  }
  for (std::size_t i = 0; !refusal && i < mapped.size(); ++i) {
    if (auto linked = DownloadPaths::ensureNoLinks(localDir, mapped[i])) refusal = EmptyDirRefusal{linked->message};
  }
  if (refusal) {
    JobController& jobs = *env_.jobs;
    co_await bridge::awaitOrLog(env_.bridge->sessionCancelJob(sessionId(), jobId), "session_cancel_job");
    if (alive.expired()) co_return;
    jobs.jobError(jobErrorEvent(jobId, refusal->message));
    co_return;
  }
  for (const QString& path : mapped) co_await createDirWithRemote(path, false);
}

QCoro::Task<void> FileController::createDirWithRemote(QString path, bool isRemote) {
  // The id is used up, but the creation gets no row of its own.
  runLogged(env_.bridge->sessionCreateDir(sessionId(), env_.jobs->nextJobId(), path, isRemote), "session_create_dir");
  co_return;
}

QCoro::Task<void> FileController::createDir(QString path) { co_await createDirWithRemote(std::move(path), !isLocal()); }

QCoro::Task<void> FileController::renameAction(EntryPtr entry, bool isLocal) {
  OverlayDialogManager* dialogs = dialogManager();
  if (dialogs == nullptr || !entry) co_return;
  const auto translate = dialogs->services().translate;
  std::weak_ptr<int> alive = alive_;
  RenameSubmit submit = [this, alive, entry, isLocal, translate](QString text) -> QCoro::Task<std::optional<QString>> {
    if (alive.expired() || text.isEmpty() || text == entry->name) co_return std::nullopt;
    for (const EntryPtr& other : directory_->entries) {
      if (other->name == text) co_return translate(QStringLiteral("Already exists"));
    }
    if (!PathUtil::validName(text, options_->isWindows)) {
      co_return translate(entry->isDirectory() ? QStringLiteral("Invalid folder name") : QStringLiteral("Invalid file name"));
    }
    co_await bridge::awaitOrLog(
        env_.bridge->sessionRenameFile(sessionId(), env_.jobs->nextJobId(), entry->path, text, !isLocal),
        "session_rename_file");
    co_return std::nullopt;
  };
  co_await showRenameDialog(*dialogs, entry->name, std::move(submit));
}

QCoro::Task<std::optional<bool>> FileController::showRemoveDialog(QString title, QString content, bool showCheckbox) {
  OverlayDialogManager* dialogs = dialogManager();
  if (dialogs == nullptr) co_return std::nullopt;
  std::weak_ptr<int> alive = alive_;
  std::function<void(bool)> onForAll = [this, alive](bool on) {
    if (!alive.expired()) removeForAll = on;
  };
  auto shown = ui::showRemoveDialog(*dialogs, std::move(title), std::move(content), showCheckbox, removeForAll,
                                    std::move(onForAll));
  co_return co_await std::move(shown);
}

QCoro::Task<void> FileController::sendRemoveEmptyDir(QString path, int jobId) {
  // The directory and what lies below it leave the history; a sibling whose name merely begins
  // the same stays.
  const PathRules rules(options_->isWindows);
  const qsizetype before = history_.size();
  history_.removeIf([&](const QString& old) { return rules.equals(old, path) || rules.isWithin(path, old); });
  if (history_.size() != before) Q_EMIT historyChanged();
  co_await env_.bridge->sessionRemoveAllEmptyDirs(sessionId(), jobId, path, !isLocal());
}

QCoro::Task<void> FileController::removeAction(std::vector<EntryPtr> items, bool itemsAreLocal) {
  removeForAll = false;
  if (itemsAreLocal != isLocal()) {
    logger()->error("Failed to removeFile, wrong files");
    co_return;
  }
  std::weak_ptr<int> alive = alive_;
  for (const EntryPtr& entry : items) {
    co_await removeEntry(entry);
    if (alive.expired()) co_return;
  }
  runLogged(refresh(), "refresh");
}

QCoro::Task<void> FileController::removeEntry(EntryPtr entry) {
  std::weak_ptr<int> alive = alive_;
  OverlayDialogManager* dialogs = dialogManager();
  const auto translate = dialogs != nullptr ? dialogs->services().translate
                                            : std::function<QString(const QString&)>([](const QString& t) { return t; });
  JobController& jobs = *env_.jobs;
  const bool isRemote = !isLocal();
  const bool isWindows = options_->isWindows;
  const int listingId = jobs.nextJobId();
  QString title;
  std::vector<EntryPtr> files;
  if (entry->isFile()) {
    title = translate(QStringLiteral("Are you sure you want to delete this file?"));
    files.push_back(entry);
  } else if (entry->isDirectory()) {
    title = translate(QStringLiteral("Not an empty directory"));
    if (dialogs != nullptr) dialogs->showLoading(translate(QStringLiteral("Waiting")));
    FileDirectory listing;
    try {
      listing = co_await env_.fetcher->fetchDirectoryRecursiveToRemove(listingId, entry->path, isLocal());
    } catch (const std::exception& error) {
      if (alive.expired()) co_return;
      OverlayDialogManager* now = dialogManager();
      if (now != nullptr) {
        now->dismissAll();
        msgBox({.sessionId = sessionId().toString(QUuid::WithoutBraces),
                .type = QStringLiteral("custom-error-nook-nocancel-hasclose"),
                .title = translate(QStringLiteral("Error")),
                .text = describe(error)},
               {.dialogs = now, .clock = env_.clock});
      } else {
        logger()->error("removeAction error msgbox failed: {}", describe(error).toStdString());
      }
      co_return;
    }
    if (alive.expired()) co_return;
    if (listing.path.isEmpty()) listing.path = entry->path;
    listing.format(isWindows);
    if (OverlayDialogManager* now = dialogManager()) now->dismissAll();
    if (listing.entries.empty()) {
      const int id = jobs.addDeleteDirJob(*entry, isRemote, 0);
      const auto answer = co_await showRemoveDialog(
          translate(QStringLiteral("Are you sure you want to delete this empty directory?")), entry->name, false);
      if (alive.expired()) co_return;
      if (answer == true) {
        co_await sendRemoveEmptyDir(entry->path, id);
      } else {
        jobs.updateJobStatus(id, std::nullopt, JobState::done);
      }
      co_return;
    }
    files = listing.entries;
  }

  const int count = static_cast<int>(files.size());
  const bool isDir = entry->isDirectory();
  const int id = isDir ? jobs.addDeleteDirJob(*entry, isRemote, count) : jobs.addDeleteFileJob(*entry, isRemote);
  const bridge::SessionId session = sessionId();
  bridge::MarovaneImpl& impl = *env_.bridge;
  // Deletes file i and waits for its report; after the last file of a directory, the directory.
  auto deleteOne = [&](int i) -> QCoro::Task<void> {
    runLogged(impl.sessionRemoveFile(session, id, files[std::size_t(i)]->path, i, isRemote), "session_remove_file");
    const SessionEvent report = co_await jobs.jobResultListener().start();
    if (isDir && eventTextOr(report, "file_num") == QString::number(count - 1)) {
      co_await sendRemoveEmptyDir(entry->path, id);
    }
  };
  for (int i = 0; i < count; ++i) {
    QString shownTitle = title;
    if (count >= 2) shownTitle += QStringLiteral(" (%1/%2)").arg(i + 1).arg(count);
    const QString content =
        isDir ? QString(translate(QStringLiteral("Are you sure you want to delete the file of this directory?")) +
                        QStringLiteral("\n\n\n") + files[std::size_t(i)]->path)
                    .trimmed()
              : files[std::size_t(i)]->path;
    const std::optional<bool> answer = co_await showRemoveDialog(shownTitle, content, isDir);
    if (alive.expired()) co_return;
    try {
      if (answer == true) {
        co_await deleteOne(i);
      } else {
        jobs.updateJobStatus(id, i);
      }
      if (alive.expired()) co_return;
      if (removeForAll) {
        if (answer != true) {
          jobs.updateJobStatus(id, count, JobState::done);
          co_return;
        }
        for (int rest = i + 1; rest < count; ++rest) {
          co_await deleteOne(rest);
          if (alive.expired()) co_return;
        }
        co_return;
      }
    } catch (const std::exception& error) {
      logger()->error("remove error: {}", describe(error).toStdString());
    }
  }
}

}  // namespace marovane::ui
