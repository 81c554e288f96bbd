#pragma once

#include <memory>

#include <QString>

#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;
class PeerInfo;

// The session's quality figures as the core last reported them.
class QualityMonitorModel {
 public:
  void updateQualityStatus(const SessionEvent& event) { last_ = event; }
  const SessionEvent& last() const { return last_; }

 private:
  SessionEvent last_ = SessionEvent::object();
};

// Whether the session's screen is being recorded.
class RecordingModel {
 public:
  bool start() const { return start_; }
  void updateStatus(bool start) { start_ = start; }

 private:
  bool start_ = false;
};

// The elevation offer of a session to a Windows peer: what the peer said of itself that the
// offer depends on, and whether the peer's portable service runs.
class ElevationModel {
 public:
  bool running() const { return running_; }
  void setRunning(bool running) { running_ = running; }
  void setPeerInfo(const PeerInfo& pi);
  const QString& platform() const { return platform_; }
  bool sasEnabled() const { return sasEnabled_; }

 private:
  QString platform_;
  bool sasEnabled_ = false;
  bool running_ = false;
};

}  // namespace marovane::ui
