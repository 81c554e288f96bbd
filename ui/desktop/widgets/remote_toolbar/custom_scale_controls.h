#pragma once

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "base/value_debouncer.h"

namespace marovane::ui {

class FFI;

// Stores the session's custom zoom and shows it: the percentage is kept in the session's UI
// option, the view style becomes "custom" when it is another, and the canvas applies it again.
// False (with the failure logged) when a step failed or the session went.
QCoro::Task<bool> applyCustomScale(std::weak_ptr<FFI> session, int percent);

// What every custom-zoom control does: a slider over the non-linear track with its detent at
// 100 %, one-step decrease and increase, and a store 300 ms after the last change. Each change
// reaches `onChanged` at once; `redraw` asks the control to show the new value.
//
// It starts at 100 % and reads the stored percentage; the read value is also where the store
// starts from, so a change back to exactly 100 % is stored. A change still waiting when the
// control goes is stored then rather than lost.
class CustomScaleControls {
 public:
  CustomScaleControls(std::shared_ptr<FFI> session, std::function<void(int percent)> onChanged,
                      std::function<void()> redraw);
  ~CustomScaleControls();
  CustomScaleControls(const CustomScaleControls&) = delete;
  CustomScaleControls& operator=(const CustomScaleControls&) = delete;

  int scaleValue() const { return scaleValue_; }
  // 0 .. 1 along the track.
  double sliderPos() const { return sliderPos_; }

  void onSliderChanged(double pos);
  // A step of -1 or +1.
  void nudgeScale(int step);
  // Shows, stores and applies the percentage; the debounced store ends here.
  QCoro::Task<void> applyScale(int percent);
  // Shows the stored percentage unless the user changed the zoom meanwhile.
  QCoro::Task<void> loadStoredPercent();

 private:
  void show(int percent, double pos);
  void handOver(int percent);

  std::weak_ptr<FFI> session_;
  std::function<void(int)> onChanged_;
  std::function<void()> redraw_;
  int scaleValue_;
  double sliderPos_;
  bool changedByUser_ = false;
  ValueDebouncer debouncer_;
  // Gone with the controls: steps that resume later check it.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace marovane::ui
