#pragma once

#include <QWidget>
#include <functional>

#include "desktop/widgets/remote_toolbar/percent_thumb_slider.h"


namespace marovane::ui {

// The edge-scroll thickness slider of the display menu: 20 to 150 px in whole pixels; every
// change goes to the callback. The thumb shows the value in pixels.
class EdgeThicknessControl : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMin = 20;
  static constexpr int kMax = 150;
  EdgeThicknessControl(double value, std::function<void(double)> onChanged, QWidget* parent = nullptr);
  double value() const;
  PercentThumbSlider* slider() const { return slider_; }
  QString valueText() const;

 private:
  PercentThumbSlider* slider_ = nullptr;
  std::function<void(double)> onChanged_;
};

}  // namespace marovane::ui
