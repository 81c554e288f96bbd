#pragma once

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace marovane::ui {

// Runs one round of a poll at a time: a round that comes while the previous one still waits on
// the core is skipped, so a late answer never overwrites a newer one. The owner may go while a
// round waits; the round's own checks decide whether it goes on.
class SingleFlight {
 public:
  // A failure of the round is passed on once the flight is free again.
  QCoro::Task<void> run(std::function<QCoro::Task<void>()> round);
  bool busy() const { return *busy_; }

 private:
  std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
};

}  // namespace marovane::ui
