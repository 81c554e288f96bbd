#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "models/session_model/session_event.h"

namespace marovane::ui {

// The readers of the file-job reports of a session ("job_progress", "job_done", "job_error",
// "update_folder_files", "load_last_job") as the core hands them on from the peer: their numbers
// come as texts, and two of them carry a JSON text of their own.

// The member's text as a whole number or a real number, blanks around it allowed; none when it
// is absent or no such number.
std::optional<int> jobEventInt(const SessionEvent& event, const char* key);
std::optional<double> jobEventReal(const SessionEvent& event, const char* key);

// "update_folder_files": the size of a job's folder, from the object in its "info" text.
struct FolderFiles {
  int id = 0;
  int fileCount = 0;
  std::int64_t totalSize = 0;

  // None unless "id" and "num_entries" are whole numbers and "total_size" a real one, each
  // within the range of its field (the total is cut to whole bytes).
  static std::optional<FolderFiles> fromEvent(const SessionEvent& event);
};

// "load_last_job": the peer's last unfinished transfer, from the object in its "value" text.
struct LastJob {
  QString remote;
  QString to;
  bool showHidden = false;
  int fileNum = 0;  // a real number is cut to its whole part
  bool isRemote = false;
  bool autoStart = false;
  std::optional<int> id;  // when it is a whole number an int holds

  // None unless "value" is an object; a member that is absent keeps its default. None too
  // when a member is of another type than its default's, or a file number an int cannot hold.
  static std::optional<LastJob> fromEvent(const SessionEvent& event);
};

}  // namespace marovane::ui
