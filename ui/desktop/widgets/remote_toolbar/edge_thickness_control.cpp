#include "desktop/widgets/remote_toolbar/edge_thickness_control.h"

#include <QHBoxLayout>
#include <algorithm>
#include <cmath>

namespace marovane::ui {

EdgeThicknessControl::EdgeThicknessControl(double value, std::function<void(double)> onChanged, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  slider_ = new PercentThumbSlider(
      [](double pos) { return static_cast<int>(std::lround(kMin + pos * (kMax - kMin))); }, QStringLiteral("px"), this);
  slider_->setRange(kMin, kMax);
  slider_->setSingleStep(1);
  slider_->setValue(std::clamp(static_cast<int>(std::lround(value)), kMin, kMax));
  row->addWidget(slider_, 1);
  slider_->setAccessibleName(valueText());
  connect(slider_, &QSlider::valueChanged, this, [this](int v) {
    slider_->setAccessibleName(valueText());
    if (onChanged_) onChanged_(static_cast<double>(v));
  });
}

double EdgeThicknessControl::value() const { return slider_->value(); }

QString EdgeThicknessControl::valueText() const { return QString::number(slider_->value()) + QStringLiteral("px"); }

}  // namespace marovane::ui
