#include "models/file_model/file_fetcher.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/file_model/path_util.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::file_fetcher"); }

QString failureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const FileError& failed) {
    return failed.text();
  } catch (const bridge::BridgeError& failed) {
    return QString::fromStdString(failed.message());
  } catch (...) {
    return QString::fromStdString(bridge::errorText(std::current_exception()));
  }
}

std::chrono::milliseconds jobReadTimeout(const QString& path) {
  return AndroidDocuments::isPath(path) ? FileFetcher::kDocumentReadTimeout : FileFetcher::kJobReadTimeout;
}

}  // namespace

FileFetcher::FileFetcher(bridge::MarovaneImpl& bridge, UiClock clock, std::function<bridge::SessionId()> sessionId)
    : bridge_(bridge), clock_(std::move(clock)), sessionId_(std::move(sessionId)) {
  readRemoteDir = [this](bridge::SessionId id, QString path, bool showHidden) {
    return bridge_.sessionReadRemoteDir(id, path, showHidden);
  };
}

FileFetcher::~FileFetcher() {
  // No answer reaches a fetcher that went: the coroutines awaiting its reads are released, never
  // resumed (they would find it gone), and what they hold goes with them.
  const auto reads = std::exchange(remoteReadTasks_, {});
  for (const auto& [path, task] : reads) {
    if (task->timer) task->timer->cancel();
    task->result.abandon();
    task->done.abandon();
  }
  std::vector<std::shared_ptr<TimedCompleter>> tasks;
  for (auto& [path, task] : std::exchange(emptyDirsTasks_, {})) tasks.push_back(task);
  for (auto& [id, task] : std::exchange(recursiveTasks_, {})) tasks.push_back(task);
  for (const auto& task : tasks) {
    if (task->timer) task->timer->cancel();
    task->emptyDirs.abandon();
    task->listing.abandon();
  }
}

QCoro::Task<FileDirectory> FileFetcher::fetchDirectory(QString path, bool isLocal, bool showHidden) {
  if (!isLocal) co_return co_await fetchRemote(std::move(path), showHidden);
  QString text;
  try {
    text = co_await bridge_.sessionReadLocalDirSync(sessionId_(), path, showHidden);
  } catch (...) {
    throw FileError(failureText(std::current_exception()));
  }
  auto directory = FileDirectory::fromJsonText(text);
  if (!directory) throw FileError(directory.error());
  co_return std::move(*directory);
}

std::shared_ptr<FileFetcher::RemoteReadTask> FileFetcher::registerReadTask(const QString& path, bool showHidden) {
  if (remoteReadTasks_.contains(path)) {
    throw FileError(QStringLiteral("Failed to registerReadTask, already have same read job"));
  }
  auto task = std::make_shared<RemoteReadTask>();
  task->showHidden = showHidden;
  task->timer = std::make_unique<ClockTimer>(clock_);
  std::weak_ptr<RemoteReadTask> weak = task;
  task->timer->start(kRemoteReadTimeout, [this, path, weak] {
    auto held = weak.lock();
    if (held && removeTask(path, held)) held->result.fail(kReadDirTimeout);
  });
  remoteReadTasks_[path] = task;
  return task;
}

bool FileFetcher::removeTask(const QString& path, const std::shared_ptr<RemoteReadTask>& task) {
  auto it = remoteReadTasks_.find(path);
  if (it == remoteReadTasks_.end() || it->second != task) return false;
  remoteReadTasks_.erase(it);
  task->timer->cancel();
  task->done.complete(true);
  return true;
}

QCoro::Task<FileDirectory> FileFetcher::fetchRemote(QString path, bool showHidden) {
  std::weak_ptr<int> alive = alive_;
  for (;;) {
    const int generation = remoteSessionGeneration_;
    auto pending = remoteReadTasks_.find(path);
    if (pending == remoteReadTasks_.end()) {
      std::shared_ptr<RemoteReadTask> task = registerReadTask(path, showHidden);
      try {
        co_await readRemoteDir(sessionId_(), path, showHidden);
      } catch (...) {
        const QString error = failureText(std::current_exception());
        if (!alive.expired() && removeTask(path, task)) task->result.fail(error);
      }
      co_return co_await task->result;
    }
    std::shared_ptr<RemoteReadTask> task = pending->second;
    if (task->showHidden == showHidden) co_return co_await task->result;
    // The other flag's read goes first; this one follows once it is over.
    co_await task->done;
    if (alive.expired() || generation != remoteSessionGeneration_) throw FileError(kSessionChanged);
  }
}

void FileFetcher::beginRemoteSession() {
  ++remoteSessionGeneration_;
  const auto pending = remoteReadTasks_;
  for (const auto& [path, task] : pending) {
    if (removeTask(path, task)) task->result.fail(kSessionChanged);
  }
  for (auto it = emptyDirsTasks_.begin(); it != emptyDirsTasks_.end();) {
    if (!AndroidDocuments::isPath(it->first)) {
      ++it;
      continue;
    }
    std::shared_ptr<TimedCompleter> task = it->second;
    it = emptyDirsTasks_.erase(it);
    task->timer->cancel();
    task->emptyDirs.fail(kSessionChanged);
  }
}

QCoro::Task<std::vector<FileDirectory>> FileFetcher::readEmptyDirs(QString path, bool isLocal, bool includeHidden) {
  if (isLocal) {
    QString text;
    try {
      text = co_await bridge_.sessionReadLocalEmptyDirsRecursiveSync(sessionId_(), path, includeHidden);
    } catch (...) {
      throw FileError(failureText(std::current_exception()));
    }
    auto dirs = FileDirectory::listFromJson(nlohmann::json::parse(text.toStdString(), nullptr, false));
    if (!dirs) throw FileError(dirs.error());
    co_return std::move(*dirs);
  }
  if (emptyDirsTasks_.contains(path)) {
    throw FileError(QStringLiteral("Failed to registerReadEmptyDirsTask, already have same read job"));
  }
  // Registered before the request goes out, so an answer that comes at once finds it.
  auto task = std::make_shared<TimedCompleter>();
  task->timer = std::make_unique<ClockTimer>(clock_);
  std::weak_ptr<TimedCompleter> weak = task;
  task->timer->start(jobReadTimeout(path), [this, path, weak] {
    auto held = weak.lock();
    auto it = emptyDirsTasks_.find(path);
    if (!held || it == emptyDirsTasks_.end() || it->second != held) return;
    emptyDirsTasks_.erase(it);
    held->emptyDirs.fail(kReadEmptyDirsTimeout);
  });
  emptyDirsTasks_[path] = task;
  std::weak_ptr<int> alive = alive_;
  try {
    co_await bridge_.sessionReadRemoteEmptyDirsRecursiveSync(sessionId_(), path, includeHidden);
  } catch (...) {
    const QString error = failureText(std::current_exception());
    if (!alive.expired()) {
      auto it = emptyDirsTasks_.find(path);
      if (it != emptyDirsTasks_.end() && it->second == task) emptyDirsTasks_.erase(it);
      task->timer->cancel();
    }
    throw FileError(error);
  }
  co_return co_await task->emptyDirs;
}

QCoro::Task<FileDirectory> FileFetcher::fetchDirectoryRecursiveToRemove(int jobId, QString path, bool isLocal) {
  if (recursiveTasks_.contains(jobId)) {
    throw FileError(QStringLiteral("Failed to registerRemoveTask, already have same ReadRecursive job"));
  }
  auto task = std::make_shared<TimedCompleter>();
  task->timer = std::make_unique<ClockTimer>(clock_);
  std::weak_ptr<TimedCompleter> weak = task;
  task->timer->start(jobReadTimeout(path), [this, jobId, weak] {
    auto held = weak.lock();
    auto it = recursiveTasks_.find(jobId);
    if (it != recursiveTasks_.end() && it->second == held) recursiveTasks_.erase(it);
    if (held) held->listing.fail(kReadDirTimeout);
  });
  recursiveTasks_[jobId] = task;
  std::weak_ptr<int> alive = alive_;
  try {
    co_await bridge_.sessionReadDirToRemoveRecursive(sessionId_(), jobId, path, !isLocal);
  } catch (...) {
    const QString error = failureText(std::current_exception());
    if (!alive.expired()) {
      auto it = recursiveTasks_.find(jobId);
      if (it != recursiveTasks_.end() && it->second == task) recursiveTasks_.erase(it);
      task->timer->cancel();
    }
    throw FileError(error);
  }
  co_return co_await task->listing;
}

void FileFetcher::tryCompleteTask(const std::optional<QString>& value, const std::optional<QString>& isLocal) {
  if (!value || !isLocal) return;
  auto decoded = FileDirectory::fromJsonText(*value);
  if (!decoded) {
    logger()->error("tryCompleteJob err: {}", decoded.error().toStdString());
    return;
  }
  FileDirectory directory = std::move(*decoded);
  if (directory.id > 0) {
    auto it = recursiveTasks_.find(directory.id);
    if (it == recursiveTasks_.end()) return;
    std::shared_ptr<TimedCompleter> task = it->second;
    recursiveTasks_.erase(it);
    task->timer->cancel();
    task->listing.complete(std::move(directory));
    return;
  }
  if (*isLocal != QLatin1String("false") || directory.path.isEmpty()) return;
  QString path = directory.path;
  if (!remoteReadTasks_.contains(path)) {
    if (!isLikelyRemoteHomeResponse(path)) return;
    path.clear();
  }
  auto it = remoteReadTasks_.find(path);
  if (it == remoteReadTasks_.end()) return;
  std::shared_ptr<RemoteReadTask> task = it->second;
  if (removeTask(path, task)) task->result.complete(std::move(directory));
}

void FileFetcher::tryCompleteEmptyDirsTask(const std::optional<QString>& value, const std::optional<QString>& isLocal) {
  if (!value || !isLocal) return;
  auto answer = EmptyDirsAnswer::fromJsonText(*value);
  if (!answer) {
    logger()->error("tryCompleteJob err: {}", answer.error().toStdString());
    return;
  }
  auto it = emptyDirsTasks_.find(answer->path);
  if (it == emptyDirsTasks_.end()) return;
  std::shared_ptr<TimedCompleter> task = it->second;
  emptyDirsTasks_.erase(it);
  task->timer->cancel();
  task->emptyDirs.complete(std::move(answer->dirs));
}

bool FileFetcher::tryCompleteRemoteTaskWithError(const QString& error) {
  if (remoteReadTasks_.size() != 1) return false;
  auto [path, task] = *remoteReadTasks_.begin();
  if (!removeTask(path, task)) return false;
  task->result.fail(error);
  return true;
}

void FileFetcher::tryCompleteRecursiveTaskWithError(int jobId, const QString& error) {
  auto it = recursiveTasks_.find(jobId);
  if (it == recursiveTasks_.end()) return;
  std::shared_ptr<TimedCompleter> task = it->second;
  recursiveTasks_.erase(it);
  task->timer->cancel();
  task->listing.fail(error);
}

bool FileFetcher::isLikelyRemoteHomeResponse(const QString& path) const {
  if (remoteReadTasks_.empty()) return true;
  return remoteReadTasks_.size() == 1 && remoteReadTasks_.contains(QString()) && !remoteReadTasks_.contains(path);
}

}  // namespace marovane::ui
