#include "desktop/widgets/menu/look_fade.h"

namespace marovane::ui {

LookFade::LookFade(QObject* parent, std::function<void(double)> onStep) : QVariantAnimation(parent) {
  setDuration(kDurationMs);
  setStartValue(0.0);
  setEndValue(1.0);
  connect(this, &QVariantAnimation::valueChanged, this,
          [step = std::move(onStep)](const QVariant& value) { step(value.toDouble()); });
}

void LookFade::restart() {
  stop();
  setCurrentTime(0);
  start();
}

double blendValue(double from, double to, double blend) { return from + (to - from) * blend; }

QColor blendColor(const QColor& from, const QColor& to, double blend) {
  const QColor a = from.toRgb();
  const QColor b = to.toRgb();
  return QColor::fromRgbF(static_cast<float>(blendValue(a.redF(), b.redF(), blend)),
                          static_cast<float>(blendValue(a.greenF(), b.greenF(), blend)),
                          static_cast<float>(blendValue(a.blueF(), b.blueF(), blend)),
                          static_cast<float>(blendValue(a.alphaF(), b.alphaF(), blend)));
}

}  // namespace marovane::ui
