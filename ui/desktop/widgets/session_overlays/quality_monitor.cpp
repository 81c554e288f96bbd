#include "desktop/widgets/session_overlays/quality_monitor.h"

#include <QGridLayout>
#include <QLabel>

#include "common/view_elements/fit_text_label.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

namespace {

QString orDash(const std::optional<QString>& value) { return value.value_or(QStringLiteral("-")); }

bool allFramesZero(const std::optional<QString>& fps) {
  if (!fps) return false;
  QString rest = *fps;
  rest.remove(QLatin1Char(' ')).remove(QLatin1Char('0'));
  return rest.isEmpty();
}

}  // namespace

std::vector<std::pair<QString, QString>> qualityMonitorRows(const QualityMonitorData& data) {
  QString delay = orDash(data.delay);
  if (data.delay && allFramesZero(data.fps)) delay = QStringLiteral("0");
  return {
      {QStringLiteral("Speed"), orDash(data.speed)},
      {QStringLiteral("FPS"), orDash(data.fps)},
      {QStringLiteral("Delay"), delay + QStringLiteral("ms")},
      {QStringLiteral("Target Bitrate"), orDash(data.targetBitrate) + QStringLiteral("kb")},
      {QStringLiteral("Codec"), orDash(data.codecFormat)},
      {QStringLiteral("Chroma"), orDash(data.chroma)},
  };
}

QualityMonitor::QualityMonitor(QualityMonitorModel& model, QWidget* parent) : QFrame(parent), model_(model) {
  setObjectName(QStringLiteral("qualityMonitor"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setMaximumWidth(kMaxWidth);
  setStyleSheet(QStringLiteral("#qualityMonitor{background:rgba(0,0,0,140);border-radius:4px;}"
                               "QLabel{color:white;font-size:12px;}"));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setHorizontalSpacing(6);
  layout->setVerticalSpacing(2);
  connect(&model_, &QualityMonitorModel::changed, this, &QualityMonitor::rebuild);
  rebuild();
}

void QualityMonitor::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  auto* layout = static_cast<QGridLayout*>(this->layout());
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  setVisible(model_.show());
  if (!model_.show()) return;
  int row = 0;
  for (const auto& [label, value] : qualityMonitorRows(model_.data())) {
    // Each text stays on one line and shrinks its font to fit its half.
    auto* name = new FitTextLabel(label);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* shown = new FitTextLabel(value);
    shown->setObjectName(label);
    shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (label == QLatin1String("Delay")) shown->setStyleSheet(QStringLiteral("color:#4ade80;"));
    layout->addWidget(name, row, 0);
    layout->addWidget(shown, row, 1);
    ++row;
  }
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);
  adjustSize();
}

QString QualityMonitor::valueOf(const QString& label) const {
  auto* shown = findChild<QLabel*>(label);
  return shown ? shown->text() : QString();
}

}  // namespace marovane::ui
