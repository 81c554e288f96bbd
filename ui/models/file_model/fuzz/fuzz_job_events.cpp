// Reads arbitrary text as a file-job report of a session and takes from it what the job list
// takes from each kind: the job, file number, speed and size of "job_progress", "job_done" and
// "job_error", the folder size of "update_folder_files" and the last job of "load_last_job".
// Nothing may throw or crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "models/file_model/job_events.h"
#include "models/session_model/session_event.h"

using namespace marovane::ui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto event = decodeSessionEvent(text);
  if (!event) return 0;
  (void)jobEventInt(*event, "id");
  (void)jobEventInt(*event, "file_num");
  (void)jobEventReal(*event, "speed");
  (void)eventInt(*event, "finished_size");
  (void)eventTextOr(*event, "err");
  if (const auto folder = FolderFiles::fromEvent(*event)) (void)folder->totalSize;
  if (const auto last = LastJob::fromEvent(*event)) (void)last->id;
  return 0;
}
