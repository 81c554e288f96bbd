#include "models/file_model/job_progress.h"

#include <algorithm>
#include <cmath>

#include "common/widgets/shared_routines.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"

namespace marovane::ui {

QString jobStateDisplay(JobState state, const TranslateFn& translate) {
  switch (state) {
    case JobState::none: return translate(QStringLiteral("Waiting"));
    case JobState::inProgress: return translate(QStringLiteral("Transfer file"));
    case JobState::done: return translate(QStringLiteral("Finished"));
    case JobState::error: return translate(QStringLiteral("Error"));
    case JobState::paused: return {};
  }
  return {};
}

QString JobProgress::display(const TranslateFn& translate) const {
  if (type == JobType::transfer && state == JobState::done) {
    if (err == QLatin1String("cancel")) return translate(QStringLiteral("Cancel"));
    if (err == QLatin1String("skipped")) return translate(QStringLiteral("Skipped"));
  }
  if (type == JobType::deleteFile && err == QLatin1String("cancel")) return translate(QStringLiteral("Cancel"));
  return jobStateDisplay(state, translate);
}

QString JobProgress::percentText() const {
  const double percent = totalSize >= 1 ? double(finishedSize) / double(totalSize) * 100.0 : 0.0;
  return QString::number(percent, 'f', 0) + QLatin1Char('%');
}

QString JobProgress::getStatus(const TranslateFn& translate) const {
  const int shown = reported ? fileNum + 1 : fileNum;
  const bool done = state == JobState::done;
  const int count = done ? fileCount : std::min(shown, fileCount);
  const std::int64_t finished = done ? totalSize : finishedSize;
  const QString files = QStringLiteral("%1/%2 files").arg(count).arg(fileCount);
  const QString total = totalSize >= 1 ? readableFileSize(double(totalSize)) : QString();
  const QString progress = finished >= 1 && totalSize >= 1
                               ? readableFileSize(double(finished)) + QStringLiteral(" / ") + readableFileSize(double(totalSize))
                               : QString();
  switch (type) {
    case JobType::deleteFile: return display(translate);
    case JobType::deleteDir: {
      QString status = state == JobState::done || state == JobState::error ? display(translate) : QString();
      if (!status.isEmpty()) status += QLatin1Char(' ');
      status += files;
      if (!total.isEmpty()) status += QStringLiteral(", ") + total;
      return status;
    }
    case JobType::transfer: break;
  }
  const bool running = state == JobState::none || state == JobState::inProgress;
  QString status = running ? QString() : display(translate);
  auto append = [&status](const QString& part) {
    if (part.isEmpty()) return;
    if (!status.isEmpty()) status += QStringLiteral(", ");
    status += part;
  };
  append(files);
  if (state != JobState::inProgress) append(total);
  if (state == JobState::inProgress) append(progress);
  return status;
}

int JobID::next() {
  auto answer = bridge_.mainGetCommonSync(QStringLiteral("transfer-job-id"));
  QString error;
  if (answer) {
    bool ok = false;
    const int id = answer.value().trimmed().toInt(&ok);
    if (ok) return id;
    error = QStringLiteral("not a number: ") + answer.value();
  } else {
    error = QString::fromStdString(answer.error().message());
  }
  vqx::log::get("App::job_controller")->warn("Failed to get transfer job id: {}", error.toStdString());
  return ++local_;
}

QCoro::Task<SessionEvent> JobResultListener::start() {
  if (completer_) throw FileError(QStringLiteral("Already start listen"));
  completer_.emplace();
  Completer<SessionEvent> pending = *completer_;
  timer_.start(kTimeout, [this, pending] {
    if (!completer_ || !completer_->sameAs(pending)) return;
    completer_.reset();
    pending.fail(QStringLiteral("Time out"));
  });
  co_return co_await pending;
}

void JobResultListener::complete(const SessionEvent& event) {
  if (!completer_) return;
  timer_.cancel();
  Completer<SessionEvent> pending = *completer_;
  completer_.reset();
  pending.complete(event);
}

}  // namespace marovane::ui
