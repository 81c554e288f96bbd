#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <functional>

namespace marovane::ui {

// Moves a widget from its old look to its new one over 200 ms instead of at once. Each step hands
// the blend factor (0: old look, 1: new look) to the widget, which mixes the two looks itself.
class LookFade : public QVariantAnimation {
  Q_OBJECT
 public:
  static constexpr int kDurationMs = 200;

  LookFade(QObject* parent, std::function<void(double blend)> onStep);
  // Starts again from the old look.
  void restart();
};

double blendValue(double from, double to, double blend);
QColor blendColor(const QColor& from, const QColor& to, double blend);

}  // namespace marovane::ui
