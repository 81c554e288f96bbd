#pragma once

#include <QPushButton>
#include <functional>
#include <memory>

#include "base/ui_clock.h"

namespace marovane::ui {

// An outlined dialog button that shows "<label> (<n>s)" and counts n down once a second on the
// given clock. With submitOnTimeout it runs its action one tick after showing 0, that is
// seconds + 1 seconds after it was made; otherwise it stays at 0 until its dialog closes.
class CountDownButton : public QPushButton {
  Q_OBJECT
 public:
  CountDownButton(const QString& label, const std::function<QString(const QString&)>& translate,
                  std::function<void()> action, int seconds, bool submitOnTimeout, UiClock clock);
  ~CountDownButton() override;

  int remaining() const { return remaining_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void schedule();
  void tick();
  void refreshLabel();

  QString label_;
  std::function<QString(const QString&)> translate_;
  std::function<void()> action_;
  int remaining_;
  bool submitOnTimeout_;
  UiClock clock_;
  // Cleared on destruction so that a tick already scheduled finds the button gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace marovane::ui
