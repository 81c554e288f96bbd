#pragma once

#include <QFrame>
#include <QString>
#include <utility>
#include <vector>

#include "models/quality_monitor_model/quality_monitor_model.h"

namespace marovane::ui {

// The label and value rows of the quality monitor, top to bottom; labels stay untranslated.
// A delay reads "0ms" while every frame rate is zero: nothing arrives, so nothing is late.
std::vector<std::pair<QString, QString>> qualityMonitorRows(const QualityMonitorData& data);

// The translucent box of the session's quality figures, shown while the model says so.
class QualityMonitor : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 200;
  // From the top and right edges of the view.
  static constexpr int kMargin = 10;

  explicit QualityMonitor(QualityMonitorModel& model, QWidget* parent = nullptr);

  // The value shown for a label; "" when there is no such row (or nothing is shown).
  QString valueOf(const QString& label) const;

 private:
  void rebuild();

  QualityMonitorModel& model_;
};

}  // namespace marovane::ui
