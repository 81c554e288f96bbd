#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QSlider;

namespace marovane::ui {

// The edge-scroll thickness slider of the display menu: 20 to 150 px in whole pixels; every
// change goes to the callback.
class EdgeThicknessControl : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMin = 20;
  static constexpr int kMax = 150;
  EdgeThicknessControl(double value, std::function<void(double)> onChanged, QWidget* parent = nullptr);
  double value() const;
  QSlider* slider() const { return slider_; }
  QString valueText() const;

 private:
  QSlider* slider_ = nullptr;
  QLabel* label_ = nullptr;
  std::function<void(double)> onChanged_;
};

}  // namespace marovane::ui
