#include "desktop/widgets/remote_toolbar/edge_thickness_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "desktop/widgets/remote_toolbar/toolbar_theme.h"

namespace marovane::ui {

EdgeThicknessControl::EdgeThicknessControl(double value, std::function<void(double)> onChanged, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(kMin, kMax);
  slider_->setSingleStep(1);
  slider_->setValue(std::clamp(static_cast<int>(std::lround(value)), kMin, kMax));
  label_ = new QLabel(valueText(), this);
  label_->setFixedSize(52, 24);
  label_->setAlignment(Qt::AlignCenter);
  label_->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:4px;font-size:12pt;font-weight:600;")
                            .arg(toolbar_theme::accent().name()));
  row->addWidget(slider_, 1);
  row->addWidget(label_);
  slider_->setAccessibleName(valueText());
  connect(slider_, &QSlider::valueChanged, this, [this](int v) {
    label_->setText(valueText());
    slider_->setAccessibleName(valueText());
    if (onChanged_) onChanged_(static_cast<double>(v));
  });
}

double EdgeThicknessControl::value() const { return slider_->value(); }

QString EdgeThicknessControl::valueText() const { return QString::number(slider_->value()) + QStringLiteral("px"); }

}  // namespace marovane::ui
