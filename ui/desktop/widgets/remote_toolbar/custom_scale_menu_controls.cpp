#include "desktop/widgets/remote_toolbar/custom_scale_menu_controls.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/translate/translate.h"
#include "desktop/widgets/remote_toolbar/custom_scale_track.h"
#include "desktop/widgets/remote_toolbar/percent_thumb_slider.h"
#include "generated_bridge/bridge_result.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

QToolButton* stepButton(const QString& text, const QString& tooltip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setToolTip(tooltip);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

CustomScaleMenuControls::CustomScaleMenuControls(std::shared_ptr<FFI> session, std::function<void(int)> onChanged,
                                                 QWidget* parent)
    : QWidget(parent) {
  const Translator translate(coreTranslate(session->bridge()), session->platformFFI().localeName());
  decrease_ = stepButton(QStringLiteral("\u2212"), translate(QStringLiteral("Decrease")), this);
  increase_ = stepButton(QStringLiteral("+"), translate(QStringLiteral("Increase")), this);
  slider_ = new PercentThumbSlider(&custom_scale::mapPosToPercent, QStringLiteral("%"), this);
  slider_->setRange(0, custom_scale::kSliderDivisions);
  slider_->setAccessibleName(translate(QStringLiteral("Custom scale slider")));

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(decrease_);
  row->addWidget(slider_, 1);
  row->addWidget(increase_);
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addLayout(row);
  column->addWidget(divider);

  controls_ = std::make_unique<CustomScaleControls>(session, std::move(onChanged), [this] { refresh(); });
  connect(decrease_, &QToolButton::clicked, this, [this] { controls_->nudgeScale(-1); });
  connect(increase_, &QToolButton::clicked, this, [this] { controls_->nudgeScale(1); });
  connect(slider_, &QSlider::valueChanged, this,
          [this](int value) { controls_->onSliderChanged(double(value) / custom_scale::kSliderDivisions); });
  refresh();
  bridge::runLogged(controls_->loadStoredPercent(), "custom scale");
}

CustomScaleMenuControls::~CustomScaleMenuControls() = default;

void CustomScaleMenuControls::refresh() {
  const QSignalBlocker quiet(slider_);
  slider_->setValue(static_cast<int>(std::lround(controls_->sliderPos() * custom_scale::kSliderDivisions)));
  slider_->setExactPosition(controls_->sliderPos());
  slider_->setAccessibleDescription(QString::number(controls_->scaleValue()) + QLatin1Char('%'));
}

}  // namespace marovane::ui
