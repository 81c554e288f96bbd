#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"
#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;

// The connection-quality figures as the core formats them; none until first reported. `fps` is
// one figure, or one per display separated by single spaces.
struct QualityMonitorData {
  std::optional<QString> speed;
  std::optional<QString> fps;
  std::optional<QString> delay;
  std::optional<QString> targetBitrate;
  std::optional<QString> codecFormat;
  std::optional<QString> chroma;
};

// The session's quality figures and whether the quality monitor overlay is shown.
class QualityMonitorModel : public QObject {
  Q_OBJECT
 public:
  explicit QualityMonitorModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {}

  bool show() const { return show_; }
  const QualityMonitorData& data() const { return data_; }

  // Reads the session toggle "show-quality-monitor"; tells only a change.
  QCoro::Task<void> checkShowQualityMonitor(bridge::SessionId sessionId);
  // An "update_quality_status" event. A field of the wrong kind ends the update where it is,
  // keeping what was stored before and telling nobody.
  void updateQualityStatus(const SessionEvent& event);

 Q_SIGNALS:
  void changed();

 private:
  bool applyFps(const SessionEvent& event);

  std::weak_ptr<FFI> parent_;
  bool show_ = false;
  QualityMonitorData data_;
};

}  // namespace marovane::ui
