#pragma once

#include <optional>

namespace marovane::ui {

// Whole units of relative movement, each within [-10000, 10000].
struct RelativeMouseDelta {
  int x = 0;
  int y = 0;
  friend bool operator==(const RelativeMouseDelta&, const RelativeMouseDelta&) = default;
};

// Turns fractional pointer movement into whole units; what is not sent yet (fractions and
// anything beyond the clamp) stays for the next movement.
class RelativeMouseAccumulator {
 public:
  static constexpr int kMaxDelta = 10000;

  // None while both sums still truncate to 0.
  std::optional<RelativeMouseDelta> add(double dx, double dy);
  void reset();

  double fractionX() const { return x_; }
  double fractionY() const { return y_; }

 private:
  double x_ = 0;
  double y_ = 0;
};

}  // namespace marovane::ui
