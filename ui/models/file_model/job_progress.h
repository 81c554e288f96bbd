#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/clock_timer.h"
#include "models/file_model/completer.h"
#include "models/session_model/session_event.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

enum class JobType { transfer, deleteFile, deleteDir };
enum class JobState { none, inProgress, done, error, paused };

using TranslateFn = std::function<QString(const QString&)>;

// "Waiting", "Transfer file", "Finished", "Error"; a paused job shows nothing.
QString jobStateDisplay(JobState state, const TranslateFn& translate);

// One row of the job list.
struct JobProgress {
  JobType type = JobType::transfer;
  JobState state = JobState::none;
  // The core has reported on the job (or it was cancelled): the file number shows 1-based and
  // the speed is shown.
  bool reported = false;
  int id = 0;
  int fileNum = 0;
  double speed = 0;  // bytes a second
  std::int64_t finishedSize = 0;
  std::int64_t totalSize = 0;
  int fileCount = 0;
  bool isRemote = false;  // a receive, or a deletion on the peer
  QString jobName;  // the source path
  QString err;  // the core's error text, or "cancel" or "skipped"

  QString display(const TranslateFn& translate) const;
  // "42%".
  QString percentText() const;
  // "3/10 files, 1.00 MB / 4.00 MB" and the like.
  QString getStatus(const TranslateFn& translate) const;
  // The share done, 0 to 1, as the progress bar shows it.
  double fraction() const { return totalSize < 1 ? 0.0 : double(finishedSize) / double(totalSize); }
};

// Job ids: the core's counter ("transfer-job-id"), shared by every session, so an id names one
// job in every request and event; a counter of the window's own when the core fails to answer.
class JobID {
 public:
  explicit JobID(bridge::MarovaneImpl& bridge) : bridge_(bridge) {}
  int next();

 private:
  bridge::MarovaneImpl& bridge_;
  int local_ = 0;
};

// Waits for the next report of a deletion job: start() completes with it, or fails with "Time
// out" after the time-out, or at once with "Already start listen" while a wait is running.
class JobResultListener {
 public:
  static constexpr std::chrono::seconds kTimeout{5};

  explicit JobResultListener(UiClock clock) : timer_(std::move(clock)) {}
  QCoro::Task<SessionEvent> start();
  void complete(const SessionEvent& event);
  bool isListening() const { return completer_.has_value(); }

 private:
  std::optional<Completer<SessionEvent>> completer_;
  ClockTimer timer_;
};

}  // namespace marovane::ui
