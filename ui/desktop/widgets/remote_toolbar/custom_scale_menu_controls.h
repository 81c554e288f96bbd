#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "desktop/widgets/remote_toolbar/custom_scale_controls.h"

class QToolButton;

namespace marovane::ui {

class FFI;
class PercentThumbSlider;

// The custom zoom in the display menu: decrease, a slider whose thumb shows the percentage, and
// increase, with a divider below. Each change reaches `onChanged` at once and is stored 300 ms
// after the last one.
class CustomScaleMenuControls : public QWidget {
  Q_OBJECT
 public:
  CustomScaleMenuControls(std::shared_ptr<FFI> session, std::function<void(int percent)> onChanged,
                          QWidget* parent = nullptr);
  ~CustomScaleMenuControls() override;

  CustomScaleControls& controls() { return *controls_; }
  QToolButton* decreaseButton() const { return decrease_; }
  QToolButton* increaseButton() const { return increase_; }
  PercentThumbSlider* slider() const { return slider_; }

 private:
  void refresh();

  QToolButton* decrease_;
  PercentThumbSlider* slider_;
  QToolButton* increase_;
  std::unique_ptr<CustomScaleControls> controls_;
};

}  // namespace marovane::ui
