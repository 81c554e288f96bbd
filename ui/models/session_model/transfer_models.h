#pragma once

#include <map>
#include <memory>

#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;

// The file-transfer side of a session. Browsing and jobs build on this; here is where the
// session's file events go.
class FileModel {
 public:
  explicit FileModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {}
  // The peer info arrived: the transfer can start.
  void onReady() { ready_ = true; }
  bool ready() const { return ready_; }
  void receiveFileDir(const SessionEvent&) {}
  void receiveEmptyDirs(const SessionEvent&) {}
  void handleJobError(const SessionEvent&) {}
  void postOverrideFileConfirm(const SessionEvent&) {}
  void tryUpdateJobProgress(const SessionEvent&) {}
  void loadLastJob(const SessionEvent&) {}
  void updateFolderFiles(const SessionEvent&) {}
  // True when both directory views should be refreshed.
  bool jobDone(const SessionEvent&) { return false; }
  void refreshAll() {}

 private:
  std::weak_ptr<FFI> parent_;
  bool ready_ = false;
};

// The connection manager's log of the files its clients moved.
class CmFileModel {
 public:
  void onFileTransferLog(const SessionEvent&) {}
};

// A list of peers that the core loads by an event.
class Peers {
 public:
  Peers(QString loadEvent, QString kind) : loadEvent_(std::move(loadEvent)), kind_(std::move(kind)) {}
  const QString& loadEvent() const { return loadEvent_; }
  const QString& kind() const { return kind_; }

 private:
  QString loadEvent_;
  QString kind_;
};

}  // namespace marovane::ui
