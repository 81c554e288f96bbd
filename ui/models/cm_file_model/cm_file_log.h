#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "models/file_model/job_progress.h"

namespace marovane::ui {

// What a remote user did with this machine's files.
enum class CmFileAction { none, remoteToLocal, localToRemote, remove, createDir, rename };
// "CmFileAction." followed by the member's name.
QString cmFileActionText(CmFileAction action);

// One entry of a client's file log.
struct CmFileLog {
  JobState state = JobState::none;
  int id = 0;
  // Bytes a second between the entry's last two speed samples.
  double speed = 0;
  std::int64_t finishedSize = 0;
  std::int64_t totalSize = 0;
  CmFileAction action = CmFileAction::none;
  // The path shown; for a rename the old path, " -> " and the new name.
  QString fileName;
  // The core's error text; "skipped" for a cancelled or skipped transfer.
  QString err;
  // The "transferred" count and the time (ms, window clock) of the entry's last speed sample.
  std::int64_t lastTransferred = 0;
  std::int64_t lastSampleMs = 0;

  bool isTransfer() const { return action == CmFileAction::remoteToLocal || action == CmFileAction::localToRemote; }
  // "Skipped" for a finished entry whose error is "skipped", else its state's text.
  QString display(const TranslateFn& translate) const;
  bool operator==(const CmFileLog&) const = default;
};

// The reports of the core's "cm_file_transfer_log" event. Each decoder throws
// std::runtime_error naming the key when a value has the wrong type; a missing key takes its
// default.

// A transfer's progress.
struct TransferJobSerdeData {
  int connId = 0;
  // Sent as text; 0 when it is not a decimal number.
  int id = 0;
  QString dataSource;
  bool isRemote = false;
  std::int64_t totalSize = 0;
  std::int64_t finishedSize = 0;
  std::int64_t transferred = 0;
  bool done = false;
  bool cancel = false;
  QString error;

  static TransferJobSerdeData fromJson(const nlohmann::json& json);
};

// A removal, or a folder made.
struct FileActionLog {
  int id = 0;
  int connId = 0;
  QString path;
  // The removed item is a folder.
  bool dir = false;

  static FileActionLog fromJson(const nlohmann::json& json);
};

struct FileRenamenLog {
  int connId = 0;
  QString path;
  QString newName;

  static FileRenamenLog fromJson(const nlohmann::json& json);
};

// Whether `path` lies inside the folder `dir`: it begins with the folder's path, is longer, and
// the rest begins with "/" or "\".
bool isPathInsideDir(const QString& path, const QString& dir);

}  // namespace marovane::ui
