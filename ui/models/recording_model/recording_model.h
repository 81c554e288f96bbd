#pragma once

#include <memory>

#include <QObject>
#include <qcoro/qcorotask.h>

namespace marovane::ui {

class FFI;

// Whether the core records this session, and the switch that starts or stops it.
class RecordingModel : public QObject {
  Q_OBJECT
 public:
  explicit RecordingModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {}

  bool recording() const { return recording_; }
  // Starts recording (after a fresh frame of what is shown) or stops it; `recording` follows only
  // the core's next "record_status".
  QCoro::Task<void> toggle();
  // The core's "record_status"; listeners are told even when it did not change.
  void updateStatus(bool recording);

 Q_SIGNALS:
  void changed();

 private:
  std::weak_ptr<FFI> parent_;
  bool recording_ = false;
};

}  // namespace marovane::ui
