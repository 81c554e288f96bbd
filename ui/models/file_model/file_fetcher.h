#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "base/clock_timer.h"
#include "base/ui_clock.h"
#include "generated_bridge/session_id.h"
#include "models/file_model/completer.h"
#include "models/file_model/file_directory.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// Turns the listings of a session into awaited results. This computer's listings come back from
// the core at once; the peer's come later as session events ("file_dir", "empty_dirs") or fail
// as "job_error". Pending reads of the peer are kept with their time-outs (on the window's
// clock), matched with the events that answer them, failed by errors, time-outs and
// reconnections, and a second request for a path that is pending is joined to the first.
//
// UI thread only. A read that fails raises FileError with its reason.
class FileFetcher {
 public:
  static constexpr std::chrono::seconds kRemoteReadTimeout{30};
  static constexpr std::chrono::seconds kJobReadTimeout{2};
  static constexpr std::chrono::seconds kDocumentReadTimeout{30};
  static inline const QString kSessionChanged =
      QStringLiteral("Remote directory read cancelled because the session changed");
  static inline const QString kReadDirTimeout = QStringLiteral("Failed to read dir, timeout");
  static inline const QString kReadEmptyDirsTimeout = QStringLiteral("Failed to read empty dirs, timeout");

  // Sends the request for a listing of the peer (session_read_remote_dir).
  using ReadRemoteDir = std::function<QCoro::Task<void>(bridge::SessionId, QString path, bool showHidden)>;

  FileFetcher(bridge::MarovaneImpl& bridge, UiClock clock, std::function<bridge::SessionId()> sessionId);
  ~FileFetcher();
  FileFetcher(const FileFetcher&) = delete;
  FileFetcher& operator=(const FileFetcher&) = delete;

  QCoro::Task<FileDirectory> fetchDirectory(QString path, bool isLocal, bool showHidden);
  // A new connection of the session: every pending read of the peer fails.
  void beginRemoteSession();
  // The empty directories at and below path, each a listing of its own.
  QCoro::Task<std::vector<FileDirectory>> readEmptyDirs(QString path, bool isLocal, bool includeHidden);
  // Every file below path (hidden ones too), for a removal job.
  QCoro::Task<FileDirectory> fetchDirectoryRecursiveToRemove(int jobId, QString path, bool isLocal);

  // The answers, from the session's events.
  void tryCompleteTask(const std::optional<QString>& value, const std::optional<QString>& isLocal);
  void tryCompleteEmptyDirsTask(const std::optional<QString>& value, const std::optional<QString>& isLocal);
  bool tryCompleteRemoteTaskWithError(const QString& error);
  void tryCompleteRecursiveTaskWithError(int jobId, const QString& error);

  bool hasPendingRemoteRead(const QString& path) const { return remoteReadTasks_.contains(path); }
  // Whether a listing of this path may be the answer to a request for the peer's home (the empty
  // path), whose answer carries the home's real path.
  bool isLikelyRemoteHomeResponse(const QString& path) const;
  int remoteSessionGeneration() const { return remoteSessionGeneration_; }

  // Replaceable for tests.
  ReadRemoteDir readRemoteDir;

 private:
  struct RemoteReadTask {
    bool showHidden = false;
    Completer<FileDirectory> result;
    Completer<bool> done;
    std::unique_ptr<ClockTimer> timer;
  };
  struct TimedCompleter {
    Completer<std::vector<FileDirectory>> emptyDirs;
    Completer<FileDirectory> listing;
    std::unique_ptr<ClockTimer> timer;
  };

  std::shared_ptr<RemoteReadTask> registerReadTask(const QString& path, bool showHidden);
  // Takes the task off the table when it is still the registered one for its path.
  bool removeTask(const QString& path, const std::shared_ptr<RemoteReadTask>& task);
  QCoro::Task<FileDirectory> fetchRemote(QString path, bool showHidden);

  bridge::MarovaneImpl& bridge_;
  UiClock clock_;
  std::function<bridge::SessionId()> sessionId_;
  std::map<QString, std::shared_ptr<RemoteReadTask>> remoteReadTasks_;
  std::map<QString, std::shared_ptr<TimedCompleter>> emptyDirsTasks_;
  std::map<int, std::shared_ptr<TimedCompleter>> recursiveTasks_;
  int remoteSessionGeneration_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
