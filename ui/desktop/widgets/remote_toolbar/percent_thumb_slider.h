#pragma once

#include <QSlider>
#include <functional>
#include <optional>

namespace marovane::ui {

// A horizontal slider whose thumb is a rounded box showing the value it stands for (52 x 24,
// white 12 px text), with no separate value indicator.
class PercentThumbSlider : public QSlider {
  Q_OBJECT
 public:
  // `label` turns a position along the track (0 .. 1) into the number shown; `unit` follows it.
  PercentThumbSlider(std::function<int(double pos)> label, QString unit, QWidget* parent = nullptr);

  // The thumb's text: of the exact position when one is given (the slider's steps are coarser
  // than the percentages), else of the slider's value.
  QString thumbText() const;
  void setExactPosition(std::optional<double> pos);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<int(double)> label_;
  QString unit_;
  std::optional<double> exact_;
};

}  // namespace marovane::ui
